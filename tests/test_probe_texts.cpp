// What both probe panels and both patch editors show, the desktop's and the
// page's: the probe's numbers as text, read back to the probe's own bits,
// and the Bezier control points' names, worked out by hand.
#include "CoreSupport.h"

#include "core/geometry/BezierNet.h"
#include "core/geometry/Probe.h"
#include "model/ControlPointNames.h"
#include "model/ProbeTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// "(x, y, z)" read back, or a failure.
TPoint3D ReadVector(const std::string& Text)
{
    TPoint3D P{};
    double* const Parts[3] = {&P.x, &P.y, &P.z};
    const char* At = Text.c_str();
    EXPECT_EQ(*At, '(') << Text;
    ++At;
    for (int k = 0; k < 3; ++k) {
        char* End = nullptr;
        *Parts[k] = std::strtod(At, &End);
        EXPECT_NE(End, At) << Text;
        EXPECT_EQ(std::string(End, End + (k < 2 ? 2 : 1)), k < 2 ? ", " : ")") << Text;
        At = End + (k < 2 ? 2 : 1);
    }
    EXPECT_EQ(*At, '\0') << Text;
    return P;
}

double ReadNumber(const std::string& Text)
{
    char* End = nullptr;
    const double Value = std::strtod(Text.c_str(), &End);
    EXPECT_EQ(*End, '\0') << Text;
    return Value;
}

// A patch with every vector of its own, and a twist at each corner.
TPatch TwistedPatch()
{
    TPatch Patch = StandardPatch;
    Patch({0, 0}, TRole::Twist) = {120, -35.5, 77};
    Patch({1, 0}, TRole::Twist) = {-60, 0.1, 300};
    Patch({0, 1}, TRole::Twist) = {1e-3, 250, -90};
    Patch({1, 1}, TRole::Twist) = {-200, -200, 1.25};
    return Patch;
}

TEST(ProbeTexts, EveryNumberReadsBackToTheProbesBits)
{
    const TProbe Probe = ProbeOf(TwistedPatch(), 0.3, 0.6);
    const TProbeTexts Texts = ProbeTextsOf(Probe);
    const char* const Names[6] = {"P(u, v)", "Pu", "Pv", "normal", "Gaussian curvature K", "mean curvature H"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Texts.Values[k].Name, Names[k]);
    EXPECT_TRUE(SameBits(ReadVector(Texts.Values[0].Text), Probe.Point));
    EXPECT_TRUE(SameBits(ReadVector(Texts.Values[1].Text), Probe.Pu));
    EXPECT_TRUE(SameBits(ReadVector(Texts.Values[2].Text), Probe.Pv));
    EXPECT_TRUE(SameBits(ReadVector(Texts.Values[3].Text), *Probe.Normal));
    EXPECT_TRUE(SameBits(ReadNumber(Texts.Values[4].Text), *Probe.GaussianCurvature));
    EXPECT_TRUE(SameBits(ReadNumber(Texts.Values[5].Text), *Probe.MeanCurvature));

    const char* const Corners[4] = {"(0, 0)", "(1, 0)", "(0, 1)", "(1, 1)"};
    const char* const Roles[4] = {"point", "tangent along u", "tangent along v", "twist"};
    for (int Row = 0; Row < 16; ++Row) {
        SCOPED_TRACE(Row);
        const auto& Cells = Texts.Blend[Row];
        EXPECT_EQ(Cells[0], Corners[Row / 4]);
        EXPECT_EQ(Cells[1], Roles[Row % 4]);
        EXPECT_TRUE(SameBits(ReadNumber(Cells[2]), Probe.Blend[Row].Weight));
        EXPECT_TRUE(SameBits(ReadVector(Cells[3]), Probe.Blend[Row].Vector));
        EXPECT_TRUE(SameBits(ReadVector(Cells[4]), Probe.Blend[Row].Contribution));
    }
    EXPECT_EQ(std::string(BlendColumns[0]) + BlendColumns[1] + BlendColumns[2] + BlendColumns[3] + BlendColumns[4],
              "CornerVectorWeightValueContribution");
    // Short numbers stay short: the standard patch's corner point.
    EXPECT_EQ(ProbeTextsOf(ProbeOf(StandardPatch, 0, 0)).Values[0].Text, "(-150, -150, 0)");
}

// Where Pu and Pv are parallel (here both zero) there is no normal and no
// curvature: each says so.
TEST(ProbeTexts, NoNormalWherePuAndPvAreParallel)
{
    const TProbeTexts Texts = ProbeTextsOf(ProbeOf(TPatch{}, 0.5, 0.5));
    EXPECT_EQ(Texts.Values[0].Text, "(0, 0, 0)");
    for (int k = 3; k < 6; ++k)
        EXPECT_EQ(Texts.Values[k].Text, "none (Pu and Pv are parallel)") << k;
}

TEST(ControlPointNames, ByTheirCornerAndTheVectorThatPlacesThem)
{
    const struct {
        TCorner Corner;
        TRole Role;
        const char* Label;
        const char* Title;
    } Cases[] = {
        {{0, 0}, TRole::Point, "b(0, 0)", "Corner (0, 0)"},
        {{1, 0}, TRole::TangentU, "b(2, 0)", "Beside along u (2, 0)"},
        {{0, 1}, TRole::TangentV, "b(0, 2)", "Beside along v (0, 2)"},
        {{1, 1}, TRole::Twist, "b(2, 2)", "Inner (2, 2)"},
        {{1, 0}, TRole::Twist, "b(2, 1)", "Inner (2, 1)"},
    };
    for (const auto& Case : Cases) {
        const TNetPlace At = ControlPointOf(Case.Corner, Case.Role);
        EXPECT_EQ(ControlPointLabel(At.a, At.b), Case.Label);
        EXPECT_EQ(ControlPointTitle(Case.Corner, Case.Role), Case.Title);
    }
}

} // namespace
