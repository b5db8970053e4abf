// The geometry of a picture: the raster, the world window's mapping, the
// axonometry, the pixel line, the round pen, and the view's space segments and
// polylines on the raster target.
#include "CoreSupport.h"

#include "core/geometry/Axonometry.h"
#include "core/drawing/Draw3D.h"
#include "core/arithmetic/FloatMath.h"
#include "core/drawing/Pen.h"
#include "core/drawing/PixelLine.h"
#include "core/drawing/Raster.h"
#include "core/drawing/RasterRgba.h"
#include "core/drawing/RasterTarget.h"
#include "core/geometry/WorldWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr TColour White{255, 255, 255};

// A white raster of the start-up size, the raster target on it, and a view
// that draws onto the target with a pen 2 pixels wide.
class GeometryTest : public ::testing::Test {
protected:
    TRaster Raster;
    TRasterTarget Target{Raster};
    TDraw3D View{Target};

    GeometryTest()
    {
        Raster.SetImageSize(500, 505);
        Raster.FillImage(255, 255, 255);
        View.PenWidth = 2;
    }

    void Clear() { Raster.FillImage(255, 255, 255); }
    TPixelSet Pixels() const { return Drawn(Raster); }

    // A mapping where plane (x, y) is pixel (x, 505 - y), and space (x, y, z)
    // projects to plane (x, y).
    void FlatView()
    {
        View.SetWindow(0, 500, 0, 505);
        View.Axonometry.AxisX = {1, 0};
        View.Axonometry.AxisY = {0, 1};
        View.Axonometry.AxisZ = {0, 0};
    }
};

// ---- The raster ----

TEST(Raster, SizeAndRowsPaddedToFourBytes)
{
    const struct { int Width, Height, WantWidth, WantHeight, Stride; } Cases[] = {
        {500, 505, 500, 505, 1500}, {3, 2, 3, 2, 12}, {1, 1, 1, 1, 4}, {2, 3, 2, 3, 8},
        {7, 1, 7, 1, 24},           {0, 505, 0, 0, 0}, {500, 0, 0, 0, 0}, {-1, 5, 0, 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Width << " x " << Case.Height);
        TRaster Raster;
        Raster.SetImageSize(Case.Width, Case.Height);
        EXPECT_EQ(Raster.Width(), Case.WantWidth);
        EXPECT_EQ(Raster.Height(), Case.WantHeight);
        EXPECT_EQ(Raster.Stride(), Case.Stride);
        for (int Y = 0; Y < Raster.Height(); ++Y)
            for (int X = 0; X < Raster.Width(); ++X)
                ASSERT_EQ(Raster.Pixel(X, Y), (TColour{0, 0, 0})) << "a new raster is black";
    }
}

// Every pixel gets blue, green and red at bytes 3X, 3X + 1, 3X + 2, grey or
// not, and the padding after each row keeps what it held.
TEST(Raster, FillWritesBlueGreenRedIntoEveryPixelAndLeavesThePadding)
{
    const int Sizes[][2] = {{500, 505}, {3, 4}, {7, 3}, {1, 2}};
    const TColour Colours[] = {{10, 20, 30}, {77, 77, 77}, {0, 150, 0}, {255, 255, 255}};
    for (const auto& Size : Sizes) {
        TRaster Raster;
        Raster.SetImageSize(Size[0], Size[1]);
        const int Used = 3 * Size[0];
        for (int Y = 0; Y < Raster.Height(); ++Y)
            std::fill(Raster.ScanLine(Y) + Used, Raster.ScanLine(Y) + Raster.Stride(), 0x5A);
        for (const TColour Colour : Colours) {
            SCOPED_TRACE(testing::Message() << Size[0] << " x " << Size[1] << ", colour " << int(Colour.Red)
                                            << " " << int(Colour.Green) << " " << int(Colour.Blue));
            Raster.FillImage(Colour.Red, Colour.Green, Colour.Blue);
            for (int Y = 0; Y < Raster.Height(); ++Y) {
                const std::uint8_t* Row = Raster.ScanLine(Y);
                for (int I = 0; I < Used; I += 3)
                    ASSERT_TRUE(Row[I] == Colour.Blue && Row[I + 1] == Colour.Green
                                && Row[I + 2] == Colour.Red)
                        << I / 3 << "," << Y;
                for (int I = Used; I < Raster.Stride(); ++I)
                    ASSERT_EQ(Row[I], 0x5A) << "padding byte " << I << " of row " << Y;
                ASSERT_EQ(Raster.Pixel(Size[0] - 1, Y), Colour);
            }
        }
        EXPECT_TRUE(Drawn(Raster).empty());
    }
}

TEST(Raster, EqualMeansTheSameSizeAndTheSameBytes)
{
    TRaster Tall, Wide, Same;
    Tall.SetImageSize(1, 2); // two rows of four bytes
    Wide.SetImageSize(2, 1); // one row of eight
    EXPECT_FALSE(Tall == Wide);
    Same.SetImageSize(1, 2);
    EXPECT_TRUE(Tall == Same);
    Same.ScanLine(1)[3] = 1; // padding too
    EXPECT_TRUE(Tall != Same);
}

// Every pixel's red, green, blue and an opaque alpha, at widths that leave
// none to four pixels after the groups of four and with a padding that must
// not show; each pixel's bytes different, so that a byte taken from the
// wrong place or the wrong pixel shows.
TEST(Raster, RgbaBytesAreEachPixelsRedGreenBlueAndOpaque)
{
    for (const int Width : {1, 2, 3, 4, 5, 7, 8, 13, 500}) {
        SCOPED_TRACE(testing::Message() << "width " << Width);
        TRaster Raster;
        Raster.SetImageSize(Width, 3);
        for (int Y = 0; Y < 3; ++Y) {
            std::uint8_t* Row = Raster.ScanLine(Y);
            for (int I = 0; I < Raster.Stride(); ++I)
                Row[I] = std::uint8_t(I < 3 * Width ? 7 * I + 31 * Y + 1 : 0xA5);
        }
        std::vector<std::uint8_t> Rgba(std::size_t(Width) * 3 * 4 + 4, 0x11);
        CopyAsRgba(Raster, Rgba.data());
        for (int Y = 0; Y < 3; ++Y)
            for (int X = 0; X < Width; ++X) {
                const std::uint8_t* Pixel = &Rgba[4 * (std::size_t(Y) * Width + X)];
                const TColour Colour = Raster.Pixel(X, Y);
                ASSERT_EQ(Pixel[0], Colour.Red) << X << "," << Y;
                ASSERT_EQ(Pixel[1], Colour.Green) << X << "," << Y;
                ASSERT_EQ(Pixel[2], Colour.Blue) << X << "," << Y;
                ASSERT_EQ(Pixel[3], 0xFF) << X << "," << Y;
            }
        EXPECT_EQ(Rgba.back(), 0x11) << "nothing written after the last pixel";
    }
}

// A part of the raster: its pixels, and not a byte outside them, whatever
// part of the groups of four it starts and ends in; a part reaching past the
// raster is cut to it.
TEST(Raster, RgbaBytesOfAPartAreThoseOfItsPixelsAlone)
{
    TRaster Raster;
    Raster.SetImageSize(13, 6);
    for (int Y = 0; Y < 6; ++Y)
        for (int I = 0; I < 39; ++I)
            Raster.ScanLine(Y)[I] = std::uint8_t(5 * I + 41 * Y + 3);
    const TArea Parts[] = {{1, 1, 11, 4}, {2, 0, 2, 5}, {0, 3, 12, 3}, {5, 2, 10, 2}, {-4, -2, 30, 2}, {7, 4, 3, 5}};
    for (const TArea& Part : Parts) {
        SCOPED_TRACE(testing::Message() << Part.Left << "," << Part.Top << " to " << Part.Right << "," << Part.Bottom);
        std::vector<std::uint8_t> Rgba(13 * 6 * 4, 0x11);
        CopyAsRgba(Raster, Part, Rgba.data());
        const TArea Within = Part.Within(13, 6);
        for (int Y = 0; Y < 6; ++Y)
            for (int X = 0; X < 13; ++X) {
                const std::uint8_t* Pixel = &Rgba[4 * (13 * Y + X)];
                const TColour Colour = Raster.Pixel(X, Y);
                if (!Within.Empty() && X >= Within.Left && X <= Within.Right && Y >= Within.Top && Y <= Within.Bottom)
                    ASSERT_TRUE(Pixel[0] == Colour.Red && Pixel[1] == Colour.Green && Pixel[2] == Colour.Blue
                                && Pixel[3] == 0xFF)
                        << X << "," << Y;
                else
                    ASSERT_TRUE(Pixel[0] == 0x11 && Pixel[1] == 0x11 && Pixel[2] == 0x11 && Pixel[3] == 0x11)
                        << "outside: " << X << "," << Y;
            }
    }
}

// ---- The world window ----

TEST(WorldWindow, StartUpMapping)
{
    TWorldWindow Window;
    Window.SetWindow(-300, 300, -300, 306, 500, 505);
    EXPECT_EQ(Window.ScaleX, 0.8333333333333334);
    EXPECT_EQ(Window.ScaleY, 0.8333333333333334);
    EXPECT_EQ(Window.OffsetX, 250);
    EXPECT_EQ(Window.OffsetY, 255);
    const struct { double In; int Column; } Columns[] = {
        {0, 250}, {-300, 0}, {300, 500}, {3, 253}, {-3, 247}};
    for (const auto& Case : Columns)
        EXPECT_EQ(Window.ScreenX(Case.In), Case.Column) << Case.In;
    const struct { double In; int Row; } Rows[] = {{0, 255}, {306, 0}, {-300, 505}};
    for (const auto& Case : Rows)
        EXPECT_EQ(Window.ScreenY(Case.In), Case.Row) << Case.In;
}

TEST(WorldWindow, NothingSetMapsEverythingToPixelZero)
{
    const TWorldWindow Window;
    EXPECT_EQ(Window.ScreenX(1e300), 0);
    EXPECT_EQ(Window.ScreenY(-1e300), 0);
}

TEST(WorldWindow, ScreenXRoundsTiesToEven)
{
    TWorldWindow Window;
    Window.SetWindow(0, 500, 0, 505, 500, 505);
    EXPECT_EQ(Window.ScreenX(2.5), 2);
    EXPECT_EQ(Window.ScreenX(3.5), 4);
}

TEST(WorldWindow, AFaultKeepsWhatWasStoredBeforeIt)
{
    TWorldWindow Window;
    Window.SetWindow(-300, 300, -300, 306, 500, 505);
    EXPECT_EQ(FaultOf([&] { Window.SetWindow(5, 5, 0, 10, 500, 505); }), "Floating point division by zero");
    EXPECT_EQ(Window.ScaleX, 0.8333333333333334);
    EXPECT_EQ(Window.OffsetX, 250);

    EXPECT_EQ(FaultOf([&] { Window.SetWindow(0, 1000, 7, 7, 500, 505); }), "Floating point division by zero");
    EXPECT_EQ(Window.ScaleX, 0.5);
    EXPECT_EQ(Window.ScaleY, 0.8333333333333334);
    EXPECT_EQ(Window.OffsetX, 250);
    EXPECT_EQ(Window.OffsetY, 255);
}

TEST(WorldWindow, OverflowsOnATinyWindow)
{
    TWorldWindow Window;
    EXPECT_EQ(FaultOf([&] { Window.SetWindow(0, 0x1p-1074, 0, 1, 500, 505); }), "Floating point overflow");
}

TEST(WorldWindow, ScreenPositionsBeyondThe32BitRangeFault)
{
    TWorldWindow Window;
    Window.SetWindow(-300, 300, -300, 306, 500, 505);
    EXPECT_EQ(FaultOf([&] { Window.ScreenX(3e9); }), "Invalid floating point operation");
    EXPECT_EQ(FaultOf([&] { Window.ScreenY(-3e9); }), "Invalid floating point operation");
    EXPECT_EQ(Window.ScreenX(2576980377.0 - 300 - 0.6), 2147483647);
}

// The view maps its window onto the target's size, hands the mapping to the
// target, and leaves its four stored edges alone.
TEST_F(GeometryTest, TheViewsWindowIsTheTargetsMapping)
{
    View.SetWindow(-300, 300, -300, 306);
    EXPECT_EQ(View.Window.ScaleX, 0.8333333333333334);
    EXPECT_EQ(View.Window.OffsetY, 255);
    EXPECT_EQ(View.ScreenX(3), 253);
    EXPECT_EQ(View.ScreenY(306), 0);
    TScreenPoint A, B;
    Target.Map({3, 306}, {-300, -300}, A, B);
    EXPECT_TRUE(A.X == 253 && A.Y == 0 && B.X == 0 && B.Y == 505);
    EXPECT_TRUE(View.X1 == 0 && View.X2 == 0 && View.Y1 == 0 && View.Y2 == 0);
}

TEST_F(GeometryTest, AnEmptyTargetMakesAnEmptyWindowInvalid)
{
    Raster.SetImageSize(0, 505); // no pixels at all
    EXPECT_EQ(FaultOf([&] { View.SetWindow(0, 0, 0, 1); }), "Invalid floating point operation");
}

// ---- The axonometry ----

void ExpectAxes(double Alfa, double Beta, TPoint2D X, TPoint2D Y, TPoint2D Z, double Tolerance)
{
    SCOPED_TRACE(testing::Message() << "Alfa " << Alfa << ", Beta " << Beta);
    TAxonometry Axonometry;
    ASSERT_EQ(FaultOf([&] { Axonometry.SetAxonometry(Alfa, Beta); }), "no fault");
    EXPECT_NEAR(Axonometry.AxisX.x, X.x, Tolerance);
    EXPECT_NEAR(Axonometry.AxisX.y, X.y, Tolerance);
    EXPECT_NEAR(Axonometry.AxisY.x, Y.x, Tolerance);
    EXPECT_NEAR(Axonometry.AxisY.y, Y.y, Tolerance);
    EXPECT_EQ(Axonometry.AxisZ.x, Z.x);
    EXPECT_NEAR(Axonometry.AxisZ.y, Z.y, Tolerance);
}

// The orthographic images for the angles Shown, in the closed form, from
// the construction at Alfa and Beta.
void ExpectClosedForm(double Alfa, double Beta, double ShownAlfa, double ShownBeta, double Tolerance)
{
    const double a = ShownAlfa * M_PI / 180, b = ShownBeta * M_PI / 180;
    ExpectAxes(Alfa, Beta, {-std::sin(a), -std::sin(b) * std::cos(a)},
               {std::cos(a), -std::sin(b) * std::sin(a)}, {0, std::cos(b)}, Tolerance);
}

void ExpectClosedForm(double Alfa, double Beta, double Tolerance)
{
    ExpectClosedForm(Alfa, Beta, Alfa, Beta, Tolerance);
}

bool SameImages(const TAxonometry& A, const TAxonometry& B)
{
    return SameBits(A.AxisX, B.AxisX) && SameBits(A.AxisY, B.AxisY) && SameBits(A.AxisZ, B.AxisZ);
}

TEST(Axonometry, ConstructionAtListedAngles)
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
    for (const auto& Case : Cases)
        ExpectAxes(Case.Alfa, Case.Beta, Case.X, Case.Y, Case.Z, 6e-11);
}

TEST(Axonometry, NegativeAnglesGiveTheImagesOfTheirAbsoluteValue)
{
    TAxonometry Up, Down;
    Up.SetAxonometry(20, 30);
    Down.SetAxonometry(20, -30);
    EXPECT_TRUE(SameImages(Up, Down));
    ExpectClosedForm(-40, 50, 40, 50, 1e-13);
    ExpectClosedForm(70, -150, 70, 150, 1e-13);
}

TEST(Axonometry, AgreesWithTheClosedFormAwayFromQuarterTurns)
{
    for (int Alfa = 1; Alfa < 360; ++Alfa) {
        if (Alfa % 90 == 0)
            continue;
        for (int Beta = 1; Beta <= 180; Beta += (Alfa % 7 == 0 ? 1 : 17))
            ExpectClosedForm(Alfa, Beta, 1e-13);
    }
}

TEST(Axonometry, QuarterTurnsGiveTheTrueView)
{
    for (double Alfa : {90, 180, 270})
        for (double Beta : {30, 60, 1, 89, 90})
            ExpectClosedForm(Alfa, Beta, 1e-13);
}

TEST(Axonometry, AZeroAngleFaultsBeforeAnyImageIsWritten)
{
    TAxonometry Axonometry, Before;
    Axonometry.SetAxonometry(20, 30);
    Before.SetAxonometry(20, 30);
    for (auto Angles : {std::pair{0.0, 30.0}, {20.0, 0.0}, {90.0, 0.0}, {180.0, 0.0}, {0.0, 0.0}}) {
        EXPECT_EQ(FaultOf([&] { Axonometry.SetAxonometry(Angles.first, Angles.second); }),
                  "Floating point division by zero");
        EXPECT_TRUE(SameImages(Axonometry, Before)) << Angles.first << ", " << Angles.second;
    }
}

TEST(Axonometry, NothingSetProjectsEverythingToTheOrigin)
{
    const TAxonometry Axonometry;
    TPoint2D Q{1, 1};
    Axonometry.Project({1e300, -7, 3}, Q);
    EXPECT_TRUE(Q.x == 0 && Q.y == 0);
}

TEST(Axonometry, ProjectAndMapStartUpCorners)
{
    TWorldWindow Window;
    Window.SetWindow(-300, 300, -300, 306, 500, 505);
    TAxonometry Axonometry;
    Axonometry.SetAxonometry(20, 30);
    const struct { TPoint3D P; TPoint2D Q; TPixel Pixel; } Cases[] = {
        {{100, 0, 0}, {-34.20201433, -46.98463104}, {221, 294}},
        {{0, 0, 100}, {0, 86.60254038}, {250, 183}},
        {{-150, -150, 0}, {-89.65087162, 96.12845731}, {175, 175}},
        {{150, 150, 0}, {89.65087162, -96.12845731}, {325, 335}},
    };
    for (const auto& Case : Cases) {
        TPoint2D Q;
        Axonometry.Project(Case.P, Q);
        EXPECT_NEAR(Q.x, Case.Q.x, 1e-8);
        EXPECT_NEAR(Q.y, Case.Q.y, 1e-8);
        EXPECT_EQ(TPixel(Window.ScreenX(Q.x), Window.ScreenY(Q.y)), Case.Pixel);
    }
}

TEST(VectorOperations, SmallExactCases)
{
    TPoint3D D;
    VectorFromTo({1, 2, 3}, {4, 6, 8}, D);
    EXPECT_TRUE(D.x == 3 && D.y == 4 && D.z == 5);
    EXPECT_EQ(DotProduct({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_EQ(VectorLength({3, 4, 12}), 13);
}

// ---- The pixel line ----

class PixelLineTest : public GeometryTest {
protected:
    TPixelSet Line(TScreenPoint P1, TScreenPoint P2)
    {
        Clear();
        PixelLine(Raster, P1, P2, {1, 2, 3});
        return Pixels();
    }

    // The pixel set a line must have, worked out from its slope: at major
    // step k the minor coordinate moves by k * minor / major, rounded to the
    // nearest, halves toward the left end (the upper end when vertical).
    static TPixelSet Expected(TScreenPoint P1, TScreenPoint P2)
    {
        if (P2.X < P1.X || (P2.X == P1.X && P2.Y < P1.Y))
            std::swap(P1, P2);
        const long Dx = P2.X - P1.X, Dy = P2.Y - P1.Y;
        const long Major = std::max(std::labs(Dx), std::labs(Dy));
        TPixelSet Pixels;
        for (long K = 0; K <= Major; ++K) {
            auto Minor = [&](long D) { // nearest to K * D / Major, ties toward 0
                const long Num = 2 * K * std::labs(D), Den = 2 * Major;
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
    PixelLine(Raster, {10, 20}, {12, 20}, {1, 2, 3});
    EXPECT_EQ(Pixels(), (TPixelSet{{10, 20}, {11, 20}, {12, 20}}));
    const std::uint8_t* Pixel = Raster.ScanLine(20) + 3 * 11;
    EXPECT_TRUE(Pixel[0] == 3 && Pixel[1] == 2 && Pixel[2] == 1);
    EXPECT_EQ(Raster.Pixel(11, 20), (TColour{1, 2, 3}));
}

TEST_F(PixelLineTest, AllOrNothing)
{
    EXPECT_EQ(Line({0, 0}, {499, 504}).size(), 505u);
    for (TScreenPoint Out : {TScreenPoint{500, 10}, {10, 505}, {-1, 10}, {10, -1}}) {
        EXPECT_TRUE(Line({10, 10}, Out).empty());
        EXPECT_TRUE(Line(Out, {10, 10}).empty());
    }
}

TEST_F(PixelLineTest, EveryOctantMatchesTheSlopeRule)
{
    std::mt19937 Random(7);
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

class PolylineTest : public GeometryTest {
protected:
    TPolyPoints Points{};
    PolylineTest()
    {
        FlatView();
        for (int K = 0; K < PolyCapacity; ++K)
            Points[K] = {double(10 + 10 * (K % 40)), double(400 - 5 * (K % 40)), 0};
    }
    TPixel PixelOf(int K) { return {10 + 10 * K, 105 + 5 * K}; }
};

TEST_F(PolylineTest, DrawsCountMinusOneSegments)
{
    View.Polyline3D(Points, 1, {0, 0, 200});
    EXPECT_TRUE(Pixels().empty());
    View.Polyline3D(Points, 0, {0, 0, 200});
    EXPECT_TRUE(Pixels().empty());

    View.Polyline3D(Points, 2, {0, 0, 200});
    const TPixelSet One = Pixels();
    EXPECT_EQ(One.size(), 11u);
    EXPECT_TRUE(One.count(PixelOf(0)) && One.count(PixelOf(1)));
    EXPECT_FALSE(One.count(PixelOf(2)));
    EXPECT_EQ(Raster.Pixel(10, 105), (TColour{0, 0, 200}));
}

TEST_F(PolylineTest, ASegmentWithAnEndOutsideVanishesWhole)
{
    Points[10] = {10000, 0, 0};
    View.Polyline3D(Points, 21, {0, 0, 200});
    const TPixelSet Drawn = Pixels();
    for (int K = 0; K <= 20; ++K)
        EXPECT_EQ(Drawn.count(PixelOf(K)), K == 10 ? 0u : 1u) << K;
    // Only the two segments touching point 10 are missing: 18 of 20 drawn.
    EXPECT_EQ(Drawn.size(), 2u * (9 * 10 + 1));
}

TEST_F(PolylineTest, ReadsNothingAtOrBeyondCount)
{
    Points[21] = {NAN, NAN, NAN}; // placing this would fault
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 21, {0, 0, 200}); }), "no fault");
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 22, {0, 0, 200}); }),
              "Invalid floating point operation");
    Clear();
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 802, {0, 0, 200}); }), "no fault");
    EXPECT_TRUE(Pixels().empty());
    EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, 65535, {0, 0, 200}); }), "no fault");
    EXPECT_TRUE(Pixels().empty());
}

// A full buffer, all 801 points, is a polyline like any other: its 800
// segments are those Line3D draws one by one, down to the last, which alone
// reaches the last point.
TEST_F(PolylineTest, AFullBufferDrawsAllItsSegments)
{
    for (int K = 0; K < PolyCapacity; ++K) // rows of 40 points, 22 apart, from the bottom up
        Points[K] = {double(10 + 12 * (K % 40)), double(20 + 22 * (K / 40)), 0};
    ASSERT_EQ(PolyCapacity, 801);
    for (int K = 0; K + 1 < PolyCapacity; ++K)
        View.Line3D(Points[K], Points[K + 1], {0, 0, 200});
    const TPixelSet Segments = Pixels();
    Clear();
    View.Polyline3D(Points, 801, {0, 0, 200});
    const TPixelSet Full = Pixels();
    EXPECT_EQ(Full, Segments);
    EXPECT_TRUE(Full.count({10, 45})) << "the last point, 800";
    EXPECT_TRUE(Full.count({478, 67})) << "the point before it, 799";
    Clear();
    View.Polyline3D(Points, 800, {0, 0, 200});
    EXPECT_FALSE(Pixels().count({10, 45})) << "799 segments stop short of point 800";
}

TEST_F(PolylineTest, Line3DOfOnePointIsOnePixel)
{
    View.Line3D({100, 100, 0}, {100, 100, 0}, {0, 0, 200});
    EXPECT_EQ(Pixels(), (TPixelSet{{100, 405}}));
}

// Each point is mapped once in a polyline; a point that cannot be placed
// must still stop it where segment-by-segment drawing stops, with the fault
// that comes first there: both ends are projected before either is mapped.
TEST(PolylineAgainstLines, FaultsWhereSegmentBySegmentDrawingFaults)
{
    const TPoint3D Beyond{1e10, 0, 0};                // its column is beyond 32 bits
    const TPoint3D Huge{-DBL_MAX, -DBL_MAX, DBL_MAX}; // its projection overflows
    const TPoint3D NotANumber{NAN, 0, 0};
    const struct {
        int Count;
        std::vector<std::pair<int, TPoint3D>> Bad;
        const char* Fault;
    } Cases[] = {
        {21, {}, "no fault"},
        {21, {{0, Beyond}, {1, Huge}}, FloatFault::Overflow},
        {21, {{0, Beyond}}, FloatFault::InvalidOp},
        {21, {{0, Huge}}, FloatFault::Overflow},
        {21, {{1, Beyond}, {2, Huge}}, FloatFault::InvalidOp},
        {21, {{5, Beyond}}, FloatFault::InvalidOp},
        {21, {{5, NotANumber}}, FloatFault::InvalidOp},
        {21, {{5, Huge}}, FloatFault::Overflow},
        {21, {{5, Beyond}, {6, Huge}}, FloatFault::InvalidOp},
        {21, {{20, Huge}}, FloatFault::Overflow},
        {20, {{20, Huge}}, "no fault"},
        {2, {{1, NotANumber}}, FloatFault::InvalidOp},
        {1, {{0, Huge}}, "no fault"},
    };
    TRaster PolylineRaster, LinesRaster;
    TRasterTarget PolylineTarget(PolylineRaster), LinesTarget(LinesRaster);
    TDraw3D Polyline(PolylineTarget), Lines(LinesTarget);
    for (TRaster* Raster : {&PolylineRaster, &LinesRaster})
        Raster->SetImageSize(500, 505);
    for (TDraw3D* View : {&Polyline, &Lines}) {
        View->SetWindow(-300, 300, -300, 306);
        View->SetAxonometry(20, 30);
    }
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Count << " points, " << Case.Bad.size() << " bad");
        TPolyPoints Points{};
        for (int K = 0; K < PolyCapacity; ++K)
            Points[K] = {-200 + 19.0 * (K % 21), 150 - 13.0 * (K % 21), 40.0 * (K % 5)};
        for (const auto& [Index, Point] : Case.Bad)
            Points[Index] = Point;
        PolylineRaster.FillImage(255, 255, 255);
        LinesRaster.FillImage(255, 255, 255);
        EXPECT_EQ(FaultOf([&] { Polyline.Polyline3D(Points, std::uint16_t(Case.Count), {0, 0, 200}); }),
                  Case.Fault);
        EXPECT_EQ(FaultOf([&] {
                      for (int K = 0; K + 1 < Case.Count; ++K)
                          Lines.Line3D(Points[K], Points[K + 1], {0, 0, 200});
                  }),
                  Case.Fault);
        EXPECT_TRUE(PolylineRaster == LinesRaster);
    }
}

// The raster draws a whole net from its pixels, mapped first; where a point
// cannot be placed it must still stop where curve-by-curve drawing stops,
// with the same pixels drawn before and the same fault.
TEST(NetAgainstPolylines, DrawsAndFaultsAsCurveByCurve)
{
    constexpr int Side = 21;
    const TPoint2D Beyond{1e10, 0}; // its column is beyond 32 bits
    const TPoint2D TooLow{0, 1e10}; // its row is
    const TPoint2D NotANumber{NAN, 0};
    const struct {
        std::vector<std::pair<int, TPoint2D>> Bad;
        const char* Fault;
    } Cases[] = {
        {{}, "no fault"},
        {{{0, Beyond}}, FloatFault::InvalidOp},
        {{{7 * Side + 3, TooLow}}, FloatFault::InvalidOp},
        {{{Side * Side - 1, NotANumber}}, FloatFault::InvalidOp},
        {{{5 * Side + 20, Beyond}, {2 * Side + 9, NotANumber}}, FloatFault::InvalidOp},
    };
    TRaster NetRaster, CurvesRaster, Blank;
    TRasterTarget NetTarget(NetRaster), CurvesTarget(CurvesRaster);
    for (TRaster* Raster : {&NetRaster, &CurvesRaster, &Blank})
        Raster->SetImageSize(500, 505);
    Blank.FillImage(255, 255, 255);
    TWorldWindow Window;
    Window.SetWindow(-300, 300, -300, 306, 500, 505);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Bad.size() << " bad");
        TPoint2D Grid[Side * Side];
        for (int i = 0; i < Side; ++i)
            for (int k = 0; k < Side; ++k) // a sheared grid with a fold: segments of every slope
                Grid[i * Side + k] = {-250 + 23.0 * k + 3.0 * i - 0.4 * i * k, 260 - 21.0 * i + 5.0 * k - 0.3 * k * k};
        for (const auto& [Index, Point] : Case.Bad)
            Grid[Index] = Point;
        for (TRasterTarget* Target : {&NetTarget, &CurvesTarget}) {
            Target->SetWindow(Window);
            Target->Clear({255, 255, 255});
        }
        EXPECT_EQ(FaultOf([&] { NetTarget.Net(Grid, Side, {0, 0, 200}); }), Case.Fault);
        EXPECT_EQ(FaultOf([&] { CurvesTarget.TDrawTarget::Net(Grid, Side, {0, 0, 200}); }), Case.Fault);
        EXPECT_TRUE(NetRaster == CurvesRaster);
        if (Case.Bad.empty()) {
            EXPECT_FALSE(NetRaster == Blank) << "the whole net drawn";
        }
    }
}

TEST_F(PolylineTest, PenDrawsTheVisiblePartWhereLine3DDrawsNothing)
{
    const TPoint3D Inside{400, 100, 0}, Outside{900, 100, 0}; // row 405, past the right edge
    View.Line3D(Inside, Outside, {0, 150, 0});
    EXPECT_TRUE(Pixels().empty());
    View.PenLine3D(Inside, Outside, {0, 150, 0});
    const TPixelSet Drawn = Pixels();
    // Two pixels thick, centred on the grid line above row 405, up to the edge.
    EXPECT_TRUE(Drawn.count({499, 404}) && Drawn.count({499, 405}));
    EXPECT_TRUE(Drawn.count({399, 404}) && Drawn.count({450, 405}));
    EXPECT_FALSE(Drawn.count({450, 403}) || Drawn.count({450, 406}));
    EXPECT_EQ(Raster.Pixel(450, 405), (TColour{0, 150, 0}));
}

// PenLine3D draws with the view's pen width, in the colour it is given.
TEST_F(PolylineTest, PenLine3DTakesTheViewsWidthAndTheColourGiven)
{
    const struct { std::int32_t Width; std::vector<int> Rows; TColour Colour; } Cases[] = {
        {1, {405}, {150, 0, 0}}, {2, {404, 405}, {0, 150, 0}}, {3, {404, 405, 406}, {0, 0, 200}},
    };
    for (const auto& Case : Cases) {
        Clear();
        View.PenWidth = Case.Width;
        View.PenLine3D({100, 100, 0}, {200, 100, 0}, Case.Colour);
        for (int Row = 400; Row <= 410; ++Row) {
            const bool Inked = std::count(Case.Rows.begin(), Case.Rows.end(), Row) > 0;
            EXPECT_EQ(Raster.Pixel(150, Row), Inked ? Case.Colour : White)
                << "width " << Case.Width << ", row " << Row;
        }
    }
}

// ---- The pen ----

// The pen's definition in real numbers. The stroke runs between the grid
// points (X, Y) of its two end pixels for an even width, between their
// centres (X + 1/2, Y + 1/2) for an odd one; a pixel is covered when its
// centre lies closer than Width / 2 to that segment, the distance being to
// the nearest point of the segment. In long double, from the pixel centre
// outward; a centre within a hair of the boundary is left open.
enum class TCover { Out, In, Open };

TCover Definition(TScreenPoint From, TScreenPoint To, int Width, int Px, int Py)
{
    const long double Shift = Width % 2 == 1 ? 0.5L : 0.0L;
    const long double Cx = Px + 0.5L, Cy = Py + 0.5L;
    // Both ends relative to the centre: whole or half numbers, exact.
    const long double Ax = From.X + Shift - Cx, Ay = From.Y + Shift - Cy;
    const long double Bx = To.X + Shift - Cx, By = To.Y + Shift - Cy;
    const long double Dx = Bx - Ax, Dy = By - Ay;
    const long double Length2 = Dx * Dx + Dy * Dy;
    // The nearest point of the segment is A + t (B - A), t the projection of
    // the centre (the origin here) onto the segment's line, held to 0..1.
    long double t = Length2 > 0 ? -(Ax * Dx + Ay * Dy) / Length2 : 0;
    t = std::min(1.0L, std::max(0.0L, t));
    const long double Nx = Ax + t * Dx, Ny = Ay + t * Dy;
    const long double Distance2 = Nx * Nx + Ny * Ny;
    const long double Radius2 = (long double)Width * Width / 4;
    if (std::fabs(Distance2 - Radius2) <= 1e-8L * Radius2)
        return TCover::Open;
    return Distance2 < Radius2 ? TCover::In : TCover::Out;
}

// The raster after one stroke in Colour, against the definition: covered
// pixels in that colour, the others white; pixels left open are not looked at.
void ExpectDefinedStroke(const TRaster& Raster, TScreenPoint From, TScreenPoint To, int Width,
                         TColour Colour)
{
    int Wrong = 0;
    for (int Py = 0; Py < Raster.Height(); ++Py)
        for (int Px = 0; Px < Raster.Width(); ++Px) {
            const TCover Cover = Definition(From, To, Width, Px, Py);
            if (Cover == TCover::Open)
                continue;
            const TColour Want = Cover == TCover::In ? Colour : White;
            if (Raster.Pixel(Px, Py) != Want && ++Wrong <= 3)
                ADD_FAILURE() << "pixel " << Px << "," << Py << " should be "
                              << (Cover == TCover::In ? "covered" : "white") << " by the stroke of width "
                              << Width << " from " << From.X << "," << From.Y << " to " << To.X << ","
                              << To.Y;
        }
    EXPECT_EQ(Wrong, 0);
}

class PenTest : public GeometryTest {
protected:
    TPixelSet Stroke(TScreenPoint From, TScreenPoint To, int Width)
    {
        Clear();
        PenLine(Raster, From, To, Width, {150, 0, 0});
        return Pixels();
    }
};

// Small strokes, their pixels worked out by hand.
TEST_F(PenTest, SmallStrokesCoverTheListedPixels)
{
    const struct { TScreenPoint From, To; int Width; TPixelSet Pixels; } Cases[] = {
        // Dots: one pixel; the four around a grid point; three by three;
        // four by four without the corners.
        {{5, 5}, {5, 5}, 1, {{5, 5}}},
        {{5, 5}, {5, 5}, 2, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
        {{5, 5}, {5, 5}, 3, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}},
        {{5, 5}, {5, 5}, 4, {{4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5},
                             {4, 6}, {5, 6}}},
        // Along a grid line, each round cap reaching one pixel beyond the end;
        // three wide, the caps take in the corners at 1.414 from the ends.
        {{2, 5}, {6, 5}, 2, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4},
                             {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {{2, 5}, {4, 5}, 1, {{2, 5}, {3, 5}, {4, 5}}},
        {{2, 5}, {4, 5}, 3, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5},
                             {5, 5}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}},
        // Diagonals: a one-pixel staircase, and a two-wide band whose
        // neighbours of the diagonal lie 0.707 from it.
        {{0, 0}, {3, 3}, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{1, 1}, {4, 4}, 2, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 0}, {0, 1}, {2, 1}, {1, 2},
                             {3, 2}, {2, 3}, {4, 3}, {3, 4}}},
        // At the raster's corner: clipped.
        {{0, 0}, {0, 0}, 2, {{0, 0}}},
        {{499, 504}, {499, 504}, 3, {{498, 503}, {499, 503}, {498, 504}, {499, 504}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "width " << Case.Width << " from " << Case.From.X << ","
                                        << Case.From.Y << " to " << Case.To.X << "," << Case.To.Y);
        EXPECT_EQ(Stroke(Case.From, Case.To, Case.Width), Case.Pixels);
        EXPECT_EQ(Stroke(Case.To, Case.From, Case.Width), Case.Pixels) << "reversed";
        for (const TPixel& Pixel : Case.Pixels)
            EXPECT_EQ(Definition(Case.From, Case.To, Case.Width, Pixel.first, Pixel.second), TCover::In);
    }
}

TEST_F(PenTest, StrokesAreSymmetricAndFarOnesClipToTheRaster)
{
    // A stroke far beyond the raster covers the same pixels as a near one
    // along the same line, whichever end it starts from.
    const TPixelSet Far = Stroke({-100000000, 250}, {100000000, 250}, 2);
    EXPECT_EQ(Stroke({600, 250}, {-100, 250}, 2), Far);
    EXPECT_EQ(Far.size(), 1000u);

    std::mt19937 Random(3);
    std::uniform_int_distribution<int> Coordinate(-20, 520);
    for (int I = 0; I < 50; ++I) {
        const TScreenPoint A{Coordinate(Random), Coordinate(Random)};
        const TScreenPoint B{Coordinate(Random), Coordinate(Random)};
        ASSERT_EQ(Stroke(A, B, 2), Stroke(B, A, 2)) << A.X << "," << A.Y << " to " << B.X << "," << B.Y;
    }
}

// Strokes of every kind against the definition: across the raster, short
// ones and dots, far out along a row, and leaving the raster; the widest
// pens, around the limit of the row-by-row runs, now and then.
TEST_F(PenTest, StrokesCoverExactlyThePixelsCloserThanHalfTheWidth)
{
    std::mt19937 Random(29);
    std::uniform_int_distribution<int> Near(-40, 540), Far(-3000, 3500), Length(-6, 6);
    const int Widths[] = {1, 2, 2, 2, 3, 4, 5, 7, 12, 40, 2, 3, 1, 2, 4096, 2, 3, 1, 2, 4097};
    for (int I = 0; I < 300; ++I) {
        const int Width = Widths[I % std::size(Widths)];
        const TScreenPoint From{Near(Random), Near(Random)};
        TScreenPoint To;
        switch (I % 4) {
        case 0: To = {Near(Random), Near(Random)}; break;                             // across
        case 1: To = {From.X + Length(Random), From.Y + Length(Random)}; break;         // short, or a dot
        case 2: To = {Far(Random), From.Y}; break;                                    // along a row, far out
        default: To = {Far(Random), Far(Random)}; break;                             // leaving the raster
        }
        Clear();
        PenLine(Raster, From, To, Width, {150, 0, 0});
        ExpectDefinedStroke(Raster, From, To, Width, {150, 0, 0});
        if (HasFailure())
            return;
    }
}

// An end millions of pixels away, far beyond where the pen's exact
// arithmetic takes it as it comes: the stroke still covers inside the
// raster just what the definition gives, at any slope, up to the edges.
// Some pass just outside an edge or a corner, their axis never inside the
// raster, yet within half a pen width of its outermost pixel centres.
TEST_F(PenTest, StrokesWithFarEndsCoverWhatTheirEndsDefine)
{
    const struct { TScreenPoint From, To; int Width; } Listed[] = {
        {{250, 250}, {3000250, 1000251}, 2},                   // from the middle, shallow
        {{250, 250}, {-1999750, 7000253}, 3},                  // steep
        {{17, 490}, {2147483647, -2147483647}, 2},             // to the far corner of the plane
        {{-2147483647, -2147483647}, {2147483647, 2147483646}, 5}, // across, both ends far
        {{-3000001, 3000000}, {3000000, -3000001}, 4},         // past the top-left corner, outside
        {{501, -2000000}, {502, 3000000}, 4},                  // down past the right edge, outside
        {{-2000000, -2}, {2000000, 0}, 3},                     // along the top edge, outside
        {{-5000000, 505}, {5000000, 507}, 4},                  // along the bottom edge, outside
        {{0, 1500000}, {-1, -1500000}, 2},                     // down the left edge, outside
        {{0, 1500000}, {-1, -1500000}, 1},                     // the same, a pixel wide
    };
    for (const auto& Case : Listed) {
        SCOPED_TRACE(testing::Message() << "width " << Case.Width << " from " << Case.From.X << ","
                                        << Case.From.Y << " to " << Case.To.X << "," << Case.To.Y);
        for (const auto& [From, To] : {std::pair{Case.From, Case.To}, {Case.To, Case.From}}) {
            Clear();
            PenLine(Raster, From, To, Case.Width, {150, 0, 0});
            ExpectDefinedStroke(Raster, From, To, Case.Width, {150, 0, 0});
        }
        EXPECT_FALSE(Pixels().empty()) << "the stroke reaches the raster";
    }

    std::mt19937 Random(41);
    std::uniform_int_distribution<int> Near(-40, 540), Sign(0, 1);
    const int Widths[] = {1, 2, 3, 4, 2, 5, 7, 12};
    // A point at least 2^21 pixels out along x, its slope as it comes.
    const auto FarPoint = [&](int Limit) {
        std::uniform_int_distribution<int> Distance(1 << 21, Limit);
        const int X = Distance(Random), Y = Distance(Random) / (1 + 7 * Sign(Random));
        return TScreenPoint{Sign(Random) ? X : -X, Sign(Random) ? Y : -Y};
    };
    for (int I = 0; I < 48; ++I) {
        const int Width = Widths[I % std::size(Widths)];
        TScreenPoint From, To;
        if (I % 3 == 0) { // both ends far, through a point near the raster
            const TScreenPoint Through{Near(Random), Near(Random)};
            To = FarPoint(1 << 30);
            From = {2 * Through.X - To.X, 2 * Through.Y - To.Y};
        } else {
            From = {Near(Random), Near(Random)};
            To = FarPoint(2147483647);
        }
        Clear();
        PenLine(Raster, From, To, Width, {150, 0, 0});
        ExpectDefinedStroke(Raster, From, To, Width, {150, 0, 0});
        if (HasFailure())
            return;
    }
}

} // namespace
