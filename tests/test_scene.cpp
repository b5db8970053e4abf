// The patch model and the drawing of the whole scene.
#include "ProgramFixture.h"
#include "ViewFixture.h"

#include "panel/ControlPanel.h"
#include "render/RasterFile.h"

#include <QDir>
#include <QImage>

namespace {

const double Last = 1.0000000000000002; // the 21st parameter value, 1 + 2^-52

void ExpectPoint(const TPoint3D& P, TPoint3D Want)
{
    EXPECT_EQ(P.x, Want.x);
    EXPECT_EQ(P.y, Want.y);
    EXPECT_EQ(P.z, Want.z);
}

class PatchTest : public ::testing::Test {
protected:
    PatchTest() { FillCoefficients(); }
    ~PatchTest() override { ClearCoefficients(); }
};

TEST(Basis, ValuesAtEndsAndMiddle)
{
    const struct { double t; double Values[4]; } Cases[] = {
        {0, {0, 1, 0, 0}},
        {1, {0, 0, 1, 0}},
        {0.5, {0.125, 0.5, 0.5, -0.125}},
    };
    for (const auto& Case : Cases)
        for (int Index = 0; Index < 4; ++Index)
            EXPECT_EQ(Basis(Index, Case.t), Case.Values[Index]) << Index << " at " << Case.t;
    EXPECT_EQ(Basis(3, Last), 0x1p-52);
}

TEST_F(PatchTest, SurfacePointExactValues)
{
    const struct { double u, v; TPoint3D P; } Cases[] = {
        {0, 0, {-150, -150, 0}},     {1, 0, {150, -150, 0}},
        {0, 1, {-150, 150, 0}},      {1, 1, {150, 150, 0}},
        {0.5, 0.5, {0, 6.25, 0}},    {0.5, 0, {0, -125, 0}},
        {0.5, 1, {0, 125, 0}},       {0, 0.5, {-150, 6.25, 50}},
        {1, 0.5, {150, 6.25, -50}},  {0.25, 0.75, {-91.259765625, 87.890625, 44.53125}},
        {Last, Last, {150.00000000000003, 150.00000000000003, 8.881784197001252e-14}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.u << ", " << Case.v);
        TPoint3D P{1, 2, 3};
        SurfacePoint(Case.u, Case.v, P);
        ExpectPoint(P, Case.P);
    }
}

TEST_F(PatchTest, FillingTwiceEqualsOnceAndEmptyTableGivesOrigin)
{
    FillCoefficients();
    TPoint3D P;
    SurfacePoint(0.25, 0.75, P);
    ExpectPoint(P, {-91.259765625, 87.890625, 44.53125});
    ClearCoefficients();
    SurfacePoint(0.25, 0.75, P);
    ExpectPoint(P, {0, 0, 0});
}

using SceneTest = SceneFixture;

TEST_F(SceneTest, LeavesTheStateOfItsLastSteps)
{
    View.Y2 = 12345;
    View.PolyPoints[21] = {7, 7, 7};
    TControl_Panel::DrawSurface(20, 30);

    EXPECT_EQ(View.Y2, 306);
    EXPECT_EQ(View.DU, 0.05);
    EXPECT_EQ(View.DV, 0.05);
    EXPECT_EQ(View.U, 1.0500000000000003);
    EXPECT_EQ(View.V, 1.0500000000000003);
    ExpectPoint(VectorEnd, {150, 150, 0});
    ExpectPoint(VectorStart, {250, 200, 200});
    // The last curve: v = 1 + 2^-52, 21 points; the 22nd entry is untouched.
    double u = 0;
    for (int K = 0; K < 21; ++K, u += 0.05) {
        TPoint3D Want;
        SurfacePoint(u, Last, Want);
        ExpectPoint(View.PolyPoints[K], Want);
    }
    ExpectPoint(View.PolyPoints[21], {7, 7, 7});
    EXPECT_NEAR(View.PolyPoints[0].x, -150, 1e-12);
    EXPECT_NEAR(View.PolyPoints[0].y, 150, 1e-12);
}

TEST_F(SceneTest, TangentVectorsRunFromFarEndToCorner)
{
    // Each tangent vector alone: the pen stroke from VectorStart to VectorEnd.
    View.SetWindow(-300, 300, -300, 306);
    View.SetAxonometry(20, 30);
    const struct { TPoint3D Start, End; int R, G; } Segments[] = {
        {{-50, -250, -200}, {-150, -150, 0}, 150, 0}, {{-250, -250, -200}, {-150, -150, 0}, 0, 150},
        {{-250, 200, -200}, {-150, 150, 0}, 150, 0},  {{-200, 250, -200}, {-150, 150, 0}, 0, 150},
        {{50, -250, 200}, {150, -150, 0}, 150, 0},    {{250, -250, 200}, {150, -150, 0}, 0, 150},
        {{200, 250, 200}, {150, 150, 0}, 0, 150},     {{250, 200, 200}, {150, 150, 0}, 150, 0},
    };
    for (const auto& Segment : Segments)
        View.PenLine3D(Segment.Start, Segment.End, Segment.R, Segment.G, 0);
    const QImage Tangents = View.Image->Bitmap.Picture().copy();

    // The scene over a net of nothing: the same strokes, and nothing else.
    View.FillImage(255, 255, 255);
    TControl_Panel::DrawSurface(20, 30);
    const QImage Scene = View.Image->Bitmap.Picture();
    int Differences = 0;
    for (int Y = 0; Y < 505; ++Y)
        for (int X = 0; X < 500; ++X)
            if (Scene.pixel(X, Y) != Tangents.pixel(X, Y) && qBlue(Scene.pixel(X, Y)) != 200)
                ++Differences;
    EXPECT_EQ(Differences, 0);
}

TEST_F(SceneTest, FaultsStopTheDrawingWhereTheyArise)
{
    View.X2 = -300; // X1 = X2
    EXPECT_EQ(FaultOf([] { TControl_Panel::DrawSurface(20, 30); }), "Floating point division by zero");
    EXPECT_TRUE(Drawn().empty());
    View.X2 = 300;
    EXPECT_EQ(FaultOf([] { TControl_Panel::DrawSurface(0, 30); }), "Floating point division by zero");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(SceneTest, EmptyTableCollapsesOntoTheOrigin)
{
    ClearCoefficients();
    TControl_Panel::DrawSurface(20, 30);
    for (const TPixel& Pixel : Drawn()) {
        EXPECT_LE(std::abs(Pixel.first - 250), 1);
        EXPECT_LE(std::abs(Pixel.second - 255), 1);
    }
    EXPECT_EQ(Bytes(250, 255), (std::array<int, 3>{200, 0, 0}));
}

TEST_F(SceneTest, TwoCallsWithoutAFillOverlay)
{
    TControl_Panel::DrawSurface(20, 30);
    const TPixelSet First = Drawn();
    TControl_Panel::DrawSurface(60, 45);
    const TPixelSet Both = Drawn();
    View.FillImage(255, 255, 255);
    TControl_Panel::DrawSurface(60, 45);
    const TPixelSet Second = Drawn();
    TPixelSet Union = First;
    Union.insert(Second.begin(), Second.end());
    EXPECT_EQ(Both, Union);
}

// The start-up picture, pixel for pixel. To accept a deliberate change of
// the drawing, delete tests/data/startup.png and run this test once.
TEST_F(SceneTest, StartUpPictureMatchesTheGoldenImage)
{
    TControl_Panel::DrawSurface(20, 30);
    const QImage& Raster = View.Image->Bitmap.Picture();
    const QString Golden = QString(KIVOTEL_TEST_DATA) + "/startup.png";
    if (!QFile::exists(Golden)) {
        std::string Problem;
        ASSERT_TRUE(WriteRasterFile(Raster, Golden.toStdString(), Problem)) << Problem;
        GTEST_SKIP() << "wrote the golden image " << Golden.toStdString();
    }
    const QImage Want = QImage(Golden).convertToFormat(QImage::Format_BGR888);
    ASSERT_EQ(Want.size(), Raster.size());
    int Differences = 0;
    for (int Y = 0; Y < Raster.height(); ++Y)
        for (int X = 0; X < Raster.width(); ++X)
            if (Want.pixel(X, Y) != Raster.pixel(X, Y) && ++Differences <= 5)
                ADD_FAILURE() << "pixel " << X << "," << Y << " differs";
    EXPECT_EQ(Differences, 0);
}

} // namespace
