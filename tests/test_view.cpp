// The view window: raster, world window, projection and drawing primitives.
#include "ViewFixture.h"

#include "platform/FloatMath.h"

#include <cmath>
#include <random>

namespace {

// Checks the drawing chain of the view from world coordinates down to bytes in a 24-bit raster.
// SetAxonometry fixes the plane images of the three space axes, Project combines them into a plane
// point, and ScreenX and ScreenY turn that point into a pixel with the scales and offsets
// SetWindow stored. The line tests then compare the set of pixels left on a white image with sets
// listed by hand or worked out separately. State stays in View between calls, so a test that draws
// twice has to whiten the image in between. Arithmetic faults are compared as text through
// FaultOf, together with what View still holds afterwards.
class RasterTest : public ViewFixture {};

// The geometry and the row length are fixed numbers that later tests lean on: valid columns run
// from 0 to 499 and rows from 0 to 504.
TEST_F(RasterTest, SetImageSizeLaysOutPanelImageAndBitmap)
{
    EXPECT_EQ(View.Panel->geometry(), QRect(0, 0, 500, 505));
    EXPECT_EQ(View.Image->geometry(), QRect(1, 1, 500, 505));
    EXPECT_EQ(View.Image->Bitmap.Width(), 500);
    EXPECT_EQ(View.Image->Bitmap.Height(), 505);
    // 500 pixels of 3 bytes make 1500, already a multiple of four, so QImage adds no padding and a
    // row can be walked byte by byte.
    EXPECT_EQ(View.Image->Bitmap.Picture().bytesPerLine(), 1500);
    EXPECT_FALSE(View.MemoryImage->isVisibleTo(View.Panel));
    // The panel clips the image: its last column and row lie outside.
    EXPECT_GT(View.Image->geometry().right(), View.Panel->rect().right());
}

TEST_F(RasterTest, FillImageWritesBlueGreenRedInEveryPixel)
{
    // Three different values, so that a swapped channel order shows.
    View.FillImage(10, 20, 30);
    const QImage& Bits = View.Image->Bitmap.Picture();
    for (int Y = 0; Y < 505; ++Y) {
        const std::uint8_t* Row = Bits.constScanLine(Y);
        for (int I = 0; I < 1500; I += 3)
            ASSERT_TRUE(Row[I] == 30 && Row[I + 1] == 20 && Row[I + 2] == 10) << I / 3 << "," << Y;
    }
    View.FillImage(255, 255, 255);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(RasterTest, StartUpWindowMapping)
{
    // The height of 606 for 505 rows matches the width of 600 for 500 columns, so both scales are
    // 5/6. The offsets are the distances from the left and top edges in pixels: 300 * 5/6 = 250
    // and 306 * 5/6 = 255.
    View.SetWindow(-300, 300, -300, 306);
    EXPECT_EQ(View.ScaleX, 0.8333333333333334);
    EXPECT_EQ(View.ScaleY, 0.8333333333333334);
    EXPECT_EQ(View.OffsetX, 250);
    EXPECT_EQ(View.OffsetY, 255);
    // The stored scale lies a hair above 5/6, so 3 maps just past 252.5 and -3 just below 247.5.
    // They go to 253 and 247, where exact ties would go to the even 252 and 248. Rounding the
    // product to a double before adding the offset would lose that excess and change both columns.
    const struct { double In; int Column; } Columns[] = {
        {0, 250}, {-300, 0}, {300, 500}, {3, 253}, {-3, 247}};
    for (const auto& Case : Columns)
        EXPECT_EQ(View.ScreenX(Case.In), Case.Column) << Case.In;
    // Rows grow downward while world Y grows upward: the top of the window, 306, is row 0, and the
    // bottom, -300, is row 505, one past the last row of the raster.
    const struct { double In; int Row; } Rows[] = {{0, 255}, {306, 0}, {-300, 505}};
    for (const auto& Case : Rows)
        EXPECT_EQ(View.ScreenY(Case.In), Case.Row) << Case.In;
    // SetWindow leaves the stored window alone.
    EXPECT_EQ(View.X1, 0);
    EXPECT_EQ(View.Y2, 0);
}

TEST_F(RasterTest, ScreenXRoundsTiesToEven)
{
    // This window gives a scale of exactly 1 and an offset of 0, so the halves reach the rounding
    // as true ties.
    View.SetWindow(0, 500, 0, 505);
    EXPECT_EQ(View.ScreenX(2.5), 2);
    EXPECT_EQ(View.ScreenX(3.5), 4);
}

TEST_F(RasterTest, SetWindowFaultStoresOnlyWhatCameBefore)
{
    View.SetWindow(-300, 300, -300, 306);
    // A zero width fails in the first division, 500 / 0, so the earlier scale and offset both
    // survive.
    EXPECT_EQ(FaultOf([&] { View.SetWindow(5, 5, 0, 10); }), "Floating point division by zero");
    EXPECT_EQ(View.ScaleX, 0.8333333333333334);
    EXPECT_EQ(View.OffsetX, 250);

    // Here the X division succeeds and stores 500 / 1000 = 0.5 before the zero height faults.
    // OffsetX stays 250 although this window would make it 0, which pins the order: both scales
    // are computed before either offset is stored.
    EXPECT_EQ(FaultOf([&] { View.SetWindow(0, 1000, 7, 7); }), "Floating point division by zero");
    EXPECT_EQ(View.ScaleX, 0.5);
    EXPECT_EQ(View.ScaleY, 0.8333333333333334);
    EXPECT_EQ(View.OffsetX, 250);
    EXPECT_EQ(View.OffsetY, 255);

    // With an image width of 0 the X division becomes 0 / 0, which is an invalid operation and not
    // a division by zero.
    View.Image->resize(0, 505);
    EXPECT_EQ(FaultOf([&] { View.SetWindow(0, 0, 0, 1); }), "Invalid floating point operation");
}

TEST_F(RasterTest, SetWindowOverflowsOnATinyWindow)
{
    // The width is the smallest positive double, so it is not zero, but 500 divided by it is far
    // beyond the largest double.
    EXPECT_EQ(FaultOf([&] { View.SetWindow(0, 0x1p-1074, 0, 1); }), "Floating point overflow");
}

TEST_F(RasterTest, ScreenPositionsBeyondThe32BitRangeFault)
{
    View.SetWindow(-300, 300, -300, 306);
    EXPECT_EQ(FaultOf([&] { View.ScreenX(3e9); }), "Invalid floating point operation");
    EXPECT_EQ(FaultOf([&] { View.ScreenY(-3e9); }), "Invalid floating point operation");
    // The largest result that still fits: 2576980076.4 * 5/6 is 2147483397, and the offset of 250
    // brings it to 2147483647. The 3e9 cases above pass 2.5e9 and fall outside the range.
    EXPECT_EQ(View.ScreenX(2576980377.0 - 300 - 0.6), 2147483647);
}

// ---- Projection ----

class AxonometryTest : public ViewFixture {
protected:
    // The ASSERT leaves only this helper when SetAxonometry faults, so stale axes are not compared
    // but the calling test goes on. AxisZ.x is compared without tolerance: the image of the
    // vertical axis has to be exactly upright.
    void ExpectAxes(double Alfa, double Beta, TPoint2D X, TPoint2D Y, TPoint2D Z, double Tolerance)
    {
        SCOPED_TRACE(testing::Message() << "Alfa " << Alfa << ", Beta " << Beta);
        ASSERT_EQ(FaultOf([&] { View.SetAxonometry(Alfa, Beta); }), "no fault");
        EXPECT_NEAR(View.AxisX.x, X.x, Tolerance);
        EXPECT_NEAR(View.AxisX.y, X.y, Tolerance);
        EXPECT_NEAR(View.AxisY.x, Y.x, Tolerance);
        EXPECT_NEAR(View.AxisY.y, Y.y, Tolerance);
        EXPECT_EQ(View.AxisZ.x, Z.x);
        EXPECT_NEAR(View.AxisZ.y, Z.y, Tolerance);
    }

    // The orthographic images for the angles Shown (by default the angles
    // passed), in the closed form.
    void ExpectClosedForm(double Alfa, double Beta, double Tolerance)
    {
        ExpectClosedForm(Alfa, Beta, Alfa, Beta, Tolerance);
    }
    // Takes the angles to set and the angles whose image is expected separately, so that a
    // negative angle can be checked against its absolute value. For 20 and 30 the X axis comes out
    // as (-sin 20, -sin 30 * cos 20) = (-0.342, -0.470).
    void ExpectClosedForm(double Alfa, double Beta, double ShownAlfa, double ShownBeta,
                          double Tolerance)
    {
        const double a = ShownAlfa * M_PI / 180, b = ShownBeta * M_PI / 180;
        ExpectAxes(Alfa, Beta, {-std::sin(a), -std::sin(b) * std::cos(a)},
                   {std::cos(a), -std::sin(b) * std::sin(a)}, {0, std::cos(b)}, Tolerance);
    }
};

TEST_F(AxonometryTest, ConstructionAtListedAngles)
{
    const struct { double Alfa, Beta; TPoint2D X, Y, Z; } Cases[] = {
        {20, 30, {-0.3420201433, -0.4698463104}, {0.9396926208, -0.1710100717}, {0, 0.8660254038}},
        {120, 30, {-0.8660254038, 0.25}, {-0.5, -0.4330127019}, {0, 0.8660254038}},
        {200, 30, {0.3420201433, 0.4698463104}, {-0.9396926208, 0.1710100717}, {0, 0.8660254038}},
        {300, 30, {0.8660254038, -0.25}, {0.5, 0.4330127019}, {0, 0.8660254038}},
        {45, 45, {-0.7071067812, -0.5}, {0.7071067812, -0.5}, {0, 0.7071067812}},
        {20, 90, {-0.3420201433, -0.9396926208}, {0.9396926208, -0.3420201433}, {0, 6.1e-17}},
        {20, 100, {-0.3420201433, -0.9254165784}, {0.9396926208, -0.3368240888}, {0, -0.1736481777}},
    };
    // The table is written to ten decimals, so an entry may be off by 5e-11; the tolerance is just
    // above that.
    for (const auto& Case : Cases)
        ExpectAxes(Case.Alfa, Case.Beta, Case.X, Case.Y, Case.Z, 6e-11);
}

TEST_F(AxonometryTest, NegativeAnglesGiveTheImagesOfTheirAbsoluteValue)
{
    View.SetAxonometry(20, 30);
    const TPoint2D X = View.AxisX, Y = View.AxisY, Z = View.AxisZ;
    View.SetAxonometry(20, -30);
    // Compared with == and no tolerance: the sign of Beta must not change even the last bit.
    EXPECT_TRUE(X.x == View.AxisX.x && X.y == View.AxisX.y && Y.x == View.AxisY.x
                && Y.y == View.AxisY.y && Z.y == View.AxisZ.y);
    ExpectClosedForm(-40, 50, 40, 50, 1e-13);
    ExpectClosedForm(70, -150, 70, 150, 1e-13);
}

TEST_F(AxonometryTest, AgreesWithClosedFormAwayFromQuarterTurns)
{
    for (int Alfa = 1; Alfa < 360; ++Alfa) {
        if (Alfa % 90 == 0)
            continue;
        // Each Alfa divisible by 7 goes through all 180 values of Beta; the others take every
        // 17th, which keeps the sweep short.
        for (int Beta = 1; Beta <= 180; Beta += (Alfa % 7 == 0 ? 1 : 17))
            ExpectClosedForm(Alfa, Beta, 1e-13);
    }
}

TEST_F(AxonometryTest, QuarterTurnsGiveTheTrueView)
{
    for (double Alfa : {90, 180, 270})
        for (double Beta : {30, 60, 1, 89, 90})
            ExpectClosedForm(Alfa, Beta, 1e-13);
}

TEST_F(AxonometryTest, ZeroAngleFaultsBeforeAnyImageIsWritten)
{
    View.SetAxonometry(20, 30);
    const TPoint2D X = View.AxisX, Y = View.AxisY, Z = View.AxisZ;
    // Beta of 0 is also tried at quarter turns of Alfa, and both angles at 0 together, so no
    // combination gets round the fault. The saved axes are compared after each call, since a
    // partly written set would mix two views.
    for (auto Angles : {std::pair{0.0, 30.0}, {20.0, 0.0}, {90.0, 0.0}, {180.0, 0.0}, {0.0, 0.0}}) {
        EXPECT_EQ(FaultOf([&] { View.SetAxonometry(Angles.first, Angles.second); }),
                  "Floating point division by zero");
        EXPECT_TRUE(X.x == View.AxisX.x && X.y == View.AxisX.y && Y.x == View.AxisY.x
                    && Y.y == View.AxisY.y && Z.y == View.AxisZ.y);
    }
}

TEST_F(AxonometryTest, ProjectAndMapStartUpCorners)
{
    View.SetWindow(-300, 300, -300, 306);
    View.SetAxonometry(20, 30);
    // The third corner traced: x is -150 * -0.342 + -150 * 0.940 = -89.65, and 250 - 89.65 * 5/6 =
    // 175.29 gives column 175. Its y of 96.13 gives 255 - 80.11 = 174.89, so row 175.
    const struct { TPoint3D P; TPoint2D Q; TPixel Pixel; } Cases[] = {
        {{100, 0, 0}, {-34.20201433, -46.98463104}, {221, 294}},
        {{0, 0, 100}, {0, 86.60254038}, {250, 183}},
        {{-150, -150, 0}, {-89.65087162, 96.12845731}, {175, 175}},
        {{150, 150, 0}, {89.65087162, -96.12845731}, {325, 335}},
    };
    for (const auto& Case : Cases) {
        TPoint2D Q;
        View.Project(Case.P, Q);
        EXPECT_NEAR(Q.x, Case.Q.x, 1e-8);
        EXPECT_NEAR(Q.y, Case.Q.y, 1e-8);
        EXPECT_EQ(TPixel(View.ScreenX(Q.x), View.ScreenY(Q.y)), Case.Pixel);
    }
}

TEST(VectorOperations, SmallExactCases)
{
    TPoint3D D;
    TDraw3D::VectorFromTo({1, 2, 3}, {4, 6, 8}, D);
    EXPECT_TRUE(D.x == 3 && D.y == 4 && D.z == 5);
    EXPECT_EQ(TDraw3D::DotProduct({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_EQ(TDraw3D::VectorLength({3, 4, 12}), 13);
}

// ---- Pixel line ----

class PixelLineTest : public ViewFixture {
protected:
    // Whitens the image first, so the returned set belongs to this one line. The colour 1, 2, 3
    // differs from white in every channel.
    TPixelSet Line(TScreenPoint P1, TScreenPoint P2)
    {
        View.FillImage(255, 255, 255);
        View.PixelLine(P1, P2, 1, 2, 3);
        return Drawn();
    }

    // The pixel set a line must have, worked out from its slope: at major
    // step k the minor coordinate moves by k * minor / major, rounded to the
    // nearest, halves toward the left end (the upper end when vertical).
    static TPixelSet Expected(TScreenPoint P1, TScreenPoint P2)
    {
        // Ordering the ends makes the result independent of the drawing direction. Afterwards Dx
        // is never negative, while Dy may still be.
        if (P2.X < P1.X || (P2.X == P1.X && P2.Y < P1.Y))
            std::swap(P1, P2);
        const long Dx = P2.X - P1.X, Dy = P2.Y - P1.Y;
        const long Major = std::max(std::labs(Dx), std::labs(Dy));
        TPixelSet Pixels;
        for (long K = 0; K <= Major; ++K) {
            auto Minor = [&](long D) { // nearest to K * D / Major, ties toward 0
                const long Num = 2 * K * std::labs(D), Den = 2 * Major;
                // Adding Major - 1 instead of Major before the division sends an exact half down.
                // For (0,0) to (2,1) at K = 1: Num = 2, Den = 4, and (2 + 1) / 4 = 0, so the pixel
                // is (1,0). Three quarters still rounds up: for (0,0) to (4,1) at K = 3, (6 + 3) /
                // 8 = 1.
                const long Q = (Num + Major - 1) / Den;
                return D < 0 ? -Q : Q;
            };
            if (std::labs(Dx) >= std::labs(Dy))
                Pixels.insert({int(P1.X + K), int(P1.Y + Minor(Dy))});
            else
                Pixels.insert({int(P1.X + Minor(Dx)), int(P1.Y + (Dy < 0 ? -K : K))});
        }
        return Pixels;
    }
};

TEST_F(PixelLineTest, ListedSegmentsInBothDirections)
{
    const struct { TScreenPoint P1, P2; TPixelSet Pixels; } Cases[] = {
        {{7, 9}, {7, 9}, {{7, 9}}},
        {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 1}}},
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {{0, 1}, {2, 0}, {{0, 1}, {1, 1}, {2, 0}}},
        {{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 2}}},
        {{0, 2}, {1, 0}, {{0, 2}, {0, 1}, {1, 0}}},
        {{0, 4}, {1, 0}, {{0, 4}, {0, 3}, {0, 2}, {1, 1}, {1, 0}}},
        {{5, 5}, {5, 2}, {{5, 5}, {5, 4}, {5, 3}, {5, 2}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {{2, 7}, {6, 7}, {{2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Line(Case.P1, Case.P2), Case.Pixels) << Case.P1.X << "," << Case.P1.Y;
        EXPECT_EQ(Line(Case.P2, Case.P1), Case.Pixels) << "reversed";
    }
}

TEST_F(PixelLineTest, WritesBlueGreenRedAndNothingElse)
{
    View.PixelLine({10, 20}, {12, 20}, 1, 2, 3);
    EXPECT_EQ(Drawn(), (TPixelSet{{10, 20}, {11, 20}, {12, 20}}));
    EXPECT_EQ(Bytes(11, 20), (std::array<int, 3>{3, 2, 1}));
}

TEST_F(PixelLineTest, AllOrNothing)
{
    // The corner-to-corner line has 504 major steps and therefore 505 pixels.
    EXPECT_EQ(Line({0, 0}, {499, 504}).size(), 505u);
    // Each point is just one step past a different edge, and is tried as either end of the line.
    for (TScreenPoint Out : {TScreenPoint{500, 10}, {10, 505}, {-1, 10}, {10, -1}}) {
        EXPECT_TRUE(Line({10, 10}, Out).empty());
        EXPECT_TRUE(Line(Out, {10, 10}).empty());
    }
}

TEST_F(PixelLineTest, EveryOctantMatchesTheSlopeRule)
{
    std::mt19937 Random(7);
    // All coordinates up to 40 lie inside the raster, so no line is dropped for an end outside.
    std::uniform_int_distribution<int> Coordinate(0, 40);
    for (int I = 0; I < 400; ++I) {
        const TScreenPoint P1{Coordinate(Random), Coordinate(Random)};
        const TScreenPoint P2{Coordinate(Random), Coordinate(Random)};
        const TPixelSet Want = Expected(P1, P2);
        ASSERT_EQ(Line(P1, P2), Want) << P1.X << "," << P1.Y << " to " << P2.X << "," << P2.Y;
        ASSERT_EQ(Line(P2, P1), Want) << "reversed";
    }
}

// ---- Space segments and polylines ----

class PolylineTest : public ViewFixture {
protected:
    TPolyPoints Points{};
    PolylineTest()
    {
        FlatView();
        // The flat view maps world (x, y) to column x and row 505 - y, so point K lands on the
        // pixel PixelOf gives. The pattern starts over after 40 points, so PixelOf holds only for
        // K below 40.
        for (int K = 0; K < PolyCapacity; ++K)
            Points[K] = {double(10 + 10 * (K % 40)), double(400 - 5 * (K % 40)), 0};
    }
    TPixel PixelOf(int K) { return {10 + 10 * K, 105 + 5 * K}; }
};

TEST_F(PolylineTest, DrawsCountMinusOneSegments)
{
    View.Polyline3D(Points, 1, 0, 0, 200);
    EXPECT_TRUE(Drawn().empty());
    View.Polyline3D(Points, 0, 0, 0, 200);
    EXPECT_TRUE(Drawn().empty());

    View.Polyline3D(Points, 2, 0, 0, 200);
    const TPixelSet One = Drawn();
    // The segment spans 10 columns and 5 rows, which makes 10 steps and 11 pixels.
    EXPECT_EQ(One.size(), 11u);
    EXPECT_TRUE(One.count(PixelOf(0)) && One.count(PixelOf(1)));
    EXPECT_FALSE(One.count(PixelOf(2)));
}

TEST_F(PolylineTest, ASegmentWithAnEndOutsideVanishesWhole)
{
    Points[10] = {10000, 0, 0};
    View.Polyline3D(Points, 21, 0, 0, 200);
    const TPixelSet Pixels = Drawn();
    for (int K = 0; K <= 20; ++K)
        EXPECT_EQ(Pixels.count(PixelOf(K)), K == 10 ? 0u : 1u) << K;
    // Only the two segments touching point 10 are missing: 18 of 20 drawn.
    EXPECT_EQ(Pixels.size(), 2u * (9 * 10 + 1));
}

TEST_F(PolylineTest, ReadsNothingAtOrBeyondCount)
{
    Points[21] = {NAN, NAN, NAN}; // projecting this would fault
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 21, 0, 0, 200); }), "no fault");
    // One more in the count brings the NaN point in as the end of the last segment.
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 22, 0, 0, 200); }),
              "Invalid floating point operation");
    View.FillImage(255, 255, 255);
    // The NaN at index 21 is still there and would fault if the points were walked. No fault and a
    // blank image together show that this count is turned away before any point is projected.
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 802, 0, 0, 200); }), "no fault");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(PolylineTest, Line3DOfOnePointIsOnePixel)
{
    View.Line3D({100, 100, 0}, {100, 100, 0}, 0, 0, 200);
    EXPECT_EQ(Drawn(), (TPixelSet{{100, 405}}));
}

TEST_F(PolylineTest, PenColourIsPackedRedGreenBlue)
{
    // Red sits in the lowest byte, green in the next and blue in the third, the reverse of the
    // byte order in the raster.
    const struct { int R, G, B; TColor Color; } Cases[] = {
        {150, 0, 0, 150}, {0, 150, 0, 150 * 256}, {0, 0, 200, 200 * 65536}};
    for (const auto& Case : Cases) {
        View.PenLine3D({10, 10, 0}, {20, 20, 0}, Case.R, Case.G, Case.B);
        EXPECT_EQ(View.Image->Canvas.Pen.Color, Case.Color);
    }
}

TEST_F(PolylineTest, PenDrawsTheVisiblePartWhereLine3DDrawsNothing)
{
    const TPoint3D Inside{400, 100, 0}, Outside{900, 100, 0}; // row 405, past the right edge
    View.Line3D(Inside, Outside, 0, 150, 0);
    EXPECT_TRUE(Drawn().empty());
    View.PenLine3D(Inside, Outside, 0, 150, 0);
    const TPixelSet Pixels = Drawn();
    // Two pixels thick, centred on the grid line above row 405, up to the edge.
    EXPECT_TRUE(Pixels.count({499, 404}) && Pixels.count({499, 405}));
    // The stroke's thickness also reaches one column left of its start at column 400.
    EXPECT_TRUE(Pixels.count({399, 404}) && Pixels.count({450, 405}));
    EXPECT_FALSE(Pixels.count({450, 403}) || Pixels.count({450, 406}));
    EXPECT_EQ(Bytes(450, 405), (std::array<int, 3>{0, 150, 0}));
}

TEST_F(PolylineTest, PenStrokesAreSymmetricAndClipped)
{
    // A stroke covers the same pixels whichever end it starts from, and a
    // stroke far beyond the raster clips to the same pixels as a near one
    // along the same line.
    View.Image->Canvas.MoveTo(-100000000, 250);
    View.Image->Canvas.LineTo(100000000, 250);
    const TPixelSet Far = Drawn();
    View.FillImage(255, 255, 255);
    // Runs right to left, so this checks the direction as well as the clipping.
    View.Image->Canvas.MoveTo(600, 250);
    View.Image->Canvas.LineTo(-100, 250);
    EXPECT_EQ(Drawn(), Far);
    // All 500 columns, two rows thick.
    EXPECT_EQ(Far.size(), 1000u);

    std::mt19937 Random(3);
    // The range goes 20 or so pixels past the raster on every side, so strokes may start, end or
    // cross outside it.
    std::uniform_int_distribution<int> Coordinate(-20, 520);
    for (int I = 0; I < 50; ++I) {
        const int X0 = Coordinate(Random), Y0 = Coordinate(Random);
        const int X1 = Coordinate(Random), Y1 = Coordinate(Random);
        View.FillImage(255, 255, 255);
        View.Image->Canvas.MoveTo(X0, Y0);
        View.Image->Canvas.LineTo(X1, Y1);
        const TPixelSet Forward = Drawn();
        View.FillImage(255, 255, 255);
        View.Image->Canvas.MoveTo(X1, Y1);
        View.Image->Canvas.LineTo(X0, Y0);
        ASSERT_EQ(Drawn(), Forward);
    }
}

} // namespace
