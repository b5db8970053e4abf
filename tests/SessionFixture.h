// The session and its hand control without any window, started as the
// program starts: for the tests of what the pointer, the keys and touch do
// to it. Pictures are checked against the renderer's drawing of the
// session's values.
#pragma once

#include "CoreSupport.h"

#include "core/arithmetic/TextToFloat.h"
#include "core/drawing/Picture.h"
#include "model/HandControl.h"
#include "model/Session.h"

#include <gtest/gtest.h>

#include <string>

class TSessionTest : public ::testing::Test {
protected:
    TSession Session;
    THandControl Hands{Session};

    TSessionTest() { Session.Start(); }

    std::string Alfa() const { return Session.AngleBox(TAngle::Alfa).Text(); }
    std::string Beta() const { return Session.AngleBox(TAngle::Beta).Text(); }
    double Field(TField Which) const { return TextToFloat(Session.Field(Which).Text()); }

    // What kivotel-render draws for the session's values and patch.
    TRaster Rendered() const
    {
        TPicture Picture;
        Picture.Draw({double(Session.Angle(TAngle::Alfa)), double(Session.Angle(TAngle::Beta)),
                      Field(TField::Left), Field(TField::Right), Field(TField::Bottom)},
                     Session.Patch().Patch());
        return Picture.Raster;
    }

    // Everything as at the start after a gesture of the Kind named was put
    // back: the angles, the world window, the standard patch with no step
    // to undo, and the start-up picture Startup.
    void ExpectAsAtTheStart(const char* Kind, const TRaster& Startup) const
    {
        SCOPED_TRACE(Kind);
        EXPECT_EQ(Alfa(), "20");
        EXPECT_EQ(Beta(), "30");
        EXPECT_EQ(Session.Field(TField::Left).Text(), "-300");
        EXPECT_EQ(Session.Field(TField::Bottom).Text(), "-300");
        EXPECT_TRUE(Session.Patch().Patch() == StandardPatch);
        EXPECT_EQ(Session.Patch().Steps().Count(), 0u);
        EXPECT_TRUE(Session.Raster() == Startup);
    }
};
