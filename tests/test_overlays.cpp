// The overlays that explain the patch, the twists and the Bezier control
// net: the figure's description that carries them, the renderer's options,
// and the pictures, against golden pictures and against where the textbook
// puts the control points and the twists' tips.
#include "CoreSupport.h"

#include "core/geometry/Axonometry.h"
#include "core/files/Figure.h"
#include "core/files/PatchFile.h"
#include "render/FigureFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TFigure StartupFigure(const TLook& Look = {})
{
    TFigure Figure;
    Figure.View = Startup::View;
    Figure.Patch = {StandardPatch, ""};
    Figure.Look = Look;
    return Figure;
}

TLook Overlaid(bool Twists, bool ControlNet, THiddenLines Hidden = THiddenLines::Show)
{
    TLook Look;
    Look.Hidden = Hidden;
    Look.Overlays.Twists = Twists;
    Look.Overlays.ControlNet = ControlNet;
    return Look;
}

TRaster Drawn(const TFigure& Figure)
{
    TPicture Picture;
    Picture.Raster.SetImageSize(Figure.Width, Figure.Height);
    DrawFigure(Picture.Scene, Figure);
    return Picture.Raster;
}

// Where the start-up view draws a point of space, worked out here.
TScreenPoint StartupPixel(const TPoint3D& P)
{
    TAxonometry A;
    A.SetAxonometry(20, 30);
    TPoint2D Q;
    A.Project(P, Q);
    return {std::int32_t(std::lround(Q.x * 500 / 600 + 250)), std::int32_t(std::lround(255 - Q.y * 500 / 600))};
}

// Whether a pixel of the 3 x 3 around At has the colour.
bool NearColour(const TRaster& Raster, TScreenPoint At, TColour Colour)
{
    for (int Dy = -1; Dy <= 1; ++Dy)
        for (int Dx = -1; Dx <= 1; ++Dx)
            if (Raster.Pixel(At.X + Dx, At.Y + Dy) == Colour)
                return true;
    return false;
}

class OverlayRenderTest : public ::testing::Test {
protected:
    TScratchFolder Dir;
    void SetUp() override { ASSERT_FALSE(Dir.Path.empty()) << "no scratch folder"; }
    TProgramRun Render(const std::vector<std::string>& Arguments) const
    {
        return RunProgram(KIVOTEL_RENDER, Arguments, Dir.Path);
    }
};

} // namespace

// Each overlay is written as true only when shown, so that every other
// description stays as it was, and reads back to the same figure in every
// layout; false written by hand reads as not shown.
TEST(OverlayDescription, IsWrittenOnlyWhenShownAndReadsBack)
{
    const std::string Classic = FigureText(StartupFigure());
    EXPECT_EQ(Classic.find("twists"), std::string::npos);
    EXPECT_EQ(Classic.find("control_net"), std::string::npos);
    for (const bool Twists : {false, true})
        for (const bool ControlNet : {false, true})
            for (const TFigureLayout Layout :
                 {TFigureLayout::Lines, TFigureLayout::AsciiLines, TFigureLayout::AsciiLine, TFigureLayout::Line}) {
                const TFigure Figure = StartupFigure(Overlaid(Twists, ControlNet, THiddenLines::Dim));
                const std::string Text = FigureText(Figure, Layout);
                SCOPED_TRACE(Text);
                EXPECT_EQ(Text.find("\"twists\": true") != std::string::npos, Twists);
                EXPECT_EQ(Text.find("\"control_net\": true") != std::string::npos, ControlNet);
                EXPECT_EQ(Text.find("false"), std::string::npos);
                EXPECT_TRUE(ParseFigure(Text, "o.json") == Figure);
            }
    const auto Replaced = [&Classic](const std::string& Key) {
        std::string Text = Classic;
        Text.replace(Text.find("\"palette\""), 0, Key + ", ");
        return Text;
    };
    EXPECT_TRUE(ParseFigure(Replaced("\"twists\": false, \"control_net\": false"), "o.json") == StartupFigure());
    EXPECT_EQ(FigureText(ParseFigure(Replaced("\"twists\": false"), "o.json")), Classic);
    const struct { const char* Key; const char* Message; } Bad[] = {
        {"\"twists\": 1", "o.json: twists: expected true or false"},
        {"\"control_net\": \"yes\"", "o.json: control_net: expected true or false"},
        {"\"control-net\": true", "o.json: control-net: unknown key"},
    };
    for (const auto& Case : Bad) {
        try {
            ParseFigure(Replaced(Case.Key), "o.json");
            ADD_FAILURE() << Case.Key << " was read";
        } catch (const EFigureError& Error) {
            EXPECT_EQ(std::string(Error.what()), Case.Message);
        }
    }
}

// The renderer draws the overlays as the golden pictures hold them, writes
// them into the figure's description and draws them again from it.
TEST_F(OverlayRenderTest, OptionsDrawTheGoldenPicturesAndDescribeThem)
{
    const std::string Patches = KIVOTEL_PATCHES;
    const struct { std::vector<std::string> Arguments; const char* Golden; bool Twists, ControlNet; } Cases[] = {
        {{"--patch", Patches + "/twisted.json", "--twists"}, "twists_twisted_20_30.png", true, false},
        {{"--control-net"}, "controlnet_standard_20_30.png", false, true},
        {{"--patch", Patches + "/folded.json", "--twists", "--control-net", "--hidden", "dim"},
         "overlays_folded_20_30_dim.png", true, true},
        {{"--patch", Patches + "/folded.json", "--control-net", "--twists", "--hidden", "remove", "--palette", "safe",
          "--alfa", "250", "--beta", "15"},
         "overlays_folded_250_15_remove_safe.png", true, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Golden);
        std::vector<std::string> Arguments = Case.Arguments;
        Arguments.insert(Arguments.end(), {"-o", Dir.File("o.png")});
        const TProgramRun Run = Render(Arguments);
        ASSERT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_TRUE(IsGoldenPicture(ReadPng(Dir.File("o.png")), Case.Golden));
        const TFigure Figure = ReadFigureFile(Dir.File("o.png"));
        EXPECT_EQ(Figure.Look.Overlays.Twists, Case.Twists);
        EXPECT_EQ(Figure.Look.Overlays.ControlNet, Case.ControlNet);
        EXPECT_TRUE(IsGoldenPicture(Drawn(Figure), Case.Golden));
        ASSERT_EQ(Render({"--from", Dir.File("o.png"), "-o", Dir.File("again.png")}).Status, 0);
        EXPECT_TRUE(IsGoldenPicture(ReadPng(Dir.File("again.png")), Case.Golden));
    }
}

TEST_F(OverlayRenderTest, OptionsAreRefusedAsEveryOtherIs)
{
    for (const char* Option : {"--twists", "--control-net"}) {
        const TProgramRun Twice = Render({Option, Option, "-o", Dir.File("t.png")});
        EXPECT_EQ(Twice.Status, 2);
        EXPECT_EQ(Twice.Err.rfind(std::string("kivotel-render: option '") + Option + "' is given twice\n", 0), 0u)
            << Twice.Err;
        ASSERT_EQ(Render({"-o", Dir.File("s.png")}).Status, 0);
        const TProgramRun From = Render({"--from", Dir.File("s.png"), Option, "-o", Dir.File("f.png")});
        EXPECT_EQ(From.Status, 2);
        EXPECT_NE(From.Err.find("--from draws the figure the file describes"), std::string::npos) << From.Err;
        EXPECT_NE(Render({"--help"}).Out.find(Option), std::string::npos);
    }
    EXPECT_EQ(Listing(Dir.Path), std::set<std::string>{"s.png"});
}

// Each control point of the standard patch, where the textbook puts it
// (its corner, a third of a tangent along an edge, a ninth of the twist
// inside), carries its dot; each twist of the dome is drawn from its corner
// to P + twist / 9. The classic picture has neither colour.
TEST(OverlayPicture, DotsAndTipsAreWhereTheTextbookPutsThem)
{
    const TRaster Net = Drawn(StartupFigure(Overlaid(false, true)));
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            const TCorner Corner{a >= 2, b >= 2};
            if ((a == 0 || a == 3) && (b == 0 || b == 3))
                continue; // the corners: under the net
            const int Su = a == 1 ? 1 : a == 2 ? -1 : 0, Sv = b == 1 ? 1 : b == 2 ? -1 : 0;
            const TPoint3D P = StandardPatch(Corner, TRole::Point), U = StandardPatch(Corner, TRole::TangentU),
                           V = StandardPatch(Corner, TRole::TangentV);
            const TPoint3D Control{P.x + Su * U.x / 3 + Sv * V.x / 3, P.y + Su * U.y / 3 + Sv * V.y / 3,
                                   P.z + Su * U.z / 3 + Sv * V.z / 3};
            EXPECT_TRUE(NearColour(Net, StartupPixel(Control), DefaultPalette.ControlNet)) << a << b;
        }

    TFigure Dome = StartupFigure(Overlaid(true, false));
    Dome.Patch = ReadPatchFile(std::string(KIVOTEL_PATCHES) + "/twisted.json");
    const TRaster Twists = Drawn(Dome);
    int Tips = 0;
    for (const TCorner Corner : {TCorner{0, 0}, TCorner{1, 0}, TCorner{0, 1}, TCorner{1, 1}}) {
        const TPoint3D P = Dome.Patch.Patch(Corner, TRole::Point), T = Dome.Patch.Patch(Corner, TRole::Twist);
        const TScreenPoint Tip = StartupPixel({P.x + T.x / 9, P.y + T.y / 9, P.z + T.z / 9});
        if (Tip.Y < 2) // (0, 0)'s runs off the top of the picture
            continue;
        ++Tips;
        EXPECT_TRUE(NearColour(Twists, StartupPixel({P.x + T.x / 9, P.y + T.y / 9, P.z + T.z / 9}), DefaultPalette.Twist))
            << Corner.u << Corner.v;
        // A little beyond the tip, nothing of it.
        EXPECT_FALSE(NearColour(Twists, StartupPixel({P.x + T.x / 8, P.y + T.y / 8, P.z + T.z / 8}), DefaultPalette.Twist))
            << Corner.u << Corner.v;
    }
    EXPECT_EQ(Tips, 3);
    const TRaster Classic = ReadPng(TestData("startup.png"));
    EXPECT_EQ(PixelsOf(Classic, DefaultPalette.ControlNet) + PixelsOf(Classic, DefaultPalette.Twist), 0);
    EXPECT_TRUE(Drawn(StartupFigure()) == Classic);
}

// Hidden lines treat the new lines as the tangents: Dim draws their hidden
// parts lighter, Remove leaves them out, Show draws them whole.
TEST(OverlayPicture, HiddenLinesApplyToTheOverlays)
{
    TFigure Figure = StartupFigure();
    Figure.Patch = ReadPatchFile(std::string(KIVOTEL_PATCHES) + "/folded.json");
    Figure.Patch.Patch({0, 0}, TRole::Twist) = {0, 0, 1800}; // a twist the fold hides in part
    int Seen[3] = {}, Lighter[3] = {}, LighterTwist[3] = {};
    for (const THiddenLines Hidden : {THiddenLines::Show, THiddenLines::Dim, THiddenLines::Remove}) {
        Figure.Look = Overlaid(true, true, Hidden);
        const TRaster Picture = Drawn(Figure);
        Seen[int(Hidden)] = PixelsOf(Picture, DefaultPalette.ControlNet);
        Lighter[int(Hidden)] = PixelsOf(Picture, Lightened(DefaultPalette.ControlNet, DefaultPalette.Background));
        LighterTwist[int(Hidden)] = PixelsOf(Picture, Lightened(DefaultPalette.Twist, DefaultPalette.Background));
    }
    EXPECT_EQ(Lighter[0], 0);
    EXPECT_GT(Lighter[1], 20);
    EXPECT_EQ(Lighter[2], 0);
    EXPECT_EQ(LighterTwist[0], 0);
    EXPECT_GT(LighterTwist[1], 5);
    EXPECT_EQ(LighterTwist[2], 0);
    EXPECT_LT(Seen[2] + 20, Seen[0]);
    EXPECT_EQ(Seen[1], Seen[2]);
}
