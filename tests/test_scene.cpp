// The patch and the scene: the Hermite basis, the coefficient table and its
// roles, the patch's value against an evaluation of its own, what the scene
// hands its target against that evaluation and the listed tangent vectors,
// the faults that stop a picture, and the start-up picture.
#include "CoreSupport.h"

#include "core/geometry/Axonometry.h"
#include "core/arithmetic/FloatMath.h"
#include "core/geometry/Patch.h"
#include "core/drawing/Picture.h"
#include "core/drawing/RasterTarget.h"
#include "core/drawing/Scene.h"
#include "core/geometry/WorldWindow.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const double Last = 1.0000000000000002; // the 21st parameter value, 1 + 2^-52

void ExpectPoint(const TPoint3D& P, TPoint3D Want)
{
    EXPECT_EQ(P.x, Want.x);
    EXPECT_EQ(P.y, Want.y);
    EXPECT_EQ(P.z, Want.z);
}

// ---- An evaluation of the patch of its own ----

// The Hermite basis in the table's index order, each cubic written as it
// reads, evaluated from the left in extended precision and stored once:
// 0 is t^3 - 2t^2 + t, 1 is 2t^3 - 3t^2 + 1, 2 is -2t^3 + 3t^2, 3 is t^3 - t^2.
double Hermite(int Index, double t)
{
    const long double T = t;
    switch (Index) {
    case 0: return double(T * T * T - 2 * T * T + T);
    case 1: return double(2 * T * T * T - 3 * T * T + 1);
    case 2: return double(-2 * T * T * T + 3 * T * T);
    default: return double(T * T * T - T * T);
    }
}

double& Coordinate(TPoint3D& P, int Axis)
{
    return Axis == 0 ? P.x : Axis == 1 ? P.y : P.z;
}

// The patch's point at (u, v). A coordinate is the sum of the sixteen terms
// Hermite(i, u) * Table[i][j] * Hermite(j, v), i outer and j inner: the
// terms are all formed first, in extended precision, and then added up in a
// 64-bit real, which every term's addition rounds. A sum beyond the 64-bit
// reals is the overflow fault.
TPoint3D PatchPoint(const TPatch& Patch, double u, double v)
{
    TPoint3D P{};
    for (int Axis = 0; Axis < 3; ++Axis) {
        long double Terms[16];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                TPoint3D Entry = Patch.Table[i][j];
                Terms[4 * i + j] = (long double)Hermite(i, u) * Coordinate(Entry, Axis) * Hermite(j, v);
            }
        double Sum = 0;
        for (const long double Term : Terms) {
            Sum = double(Sum + Term);
            if (std::isinf(Sum))
                throw EFloatError(FloatFault::Overflow);
        }
        Coordinate(P, Axis) = Sum;
    }
    return P;
}

// The scene's 21 parameter values: 0, then 0.05 added again and again.
std::vector<double> Parameters()
{
    std::vector<double> Values;
    double t = 0;
    for (int K = 0; K < 21; ++K, t += 0.05)
        Values.push_back(t);
    return Values;
}

// A table whose terms are inexact almost everywhere.
TPatch RoughPatch()
{
    TPatch Patch;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Patch.Table[i][j] = {(i - 1.5) * 97.3 + j / 3.0, (j - 1.5) * 88.1 - i * 0.7,
                                 (i + 1) * (j - 2) * 41.9};
    return Patch;
}

// ---- The basis and the patch's value ----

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
    EXPECT_EQ(Parameters().back(), Last);
}

// The basis at every parameter of the net, and at values where its roundings
// show, against the cubics as written.
TEST(Basis, AgreesWithTheCubicsToTheLastBit)
{
    std::vector<double> Values = Parameters();
    for (double t : {1.0 / 3, 0.7, 0.123456789, 0.999, 1e-5, 2.5, -0.75})
        Values.push_back(t);
    for (double t : Values)
        for (int Index = 0; Index < 4; ++Index)
            EXPECT_TRUE(SameBits(Basis(Index, t), Hermite(Index, t)))
                << Index << " at " << t << ": " << Basis(Index, t) << " against " << Hermite(Index, t);
}

TEST(SurfacePoint, ExactValues)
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
        SurfacePoint(StandardPatch, Case.u, Case.v, P);
        ExpectPoint(P, Case.P);
        ExpectPoint(PatchPoint(StandardPatch, Case.u, Case.v), Case.P); // the evaluation of the tests
    }
}

// Where the terms are inexact, the sum's rounding after every term shows in
// the last bits: a sum kept in extended precision and stored once differs.
TEST(SurfacePoint, RoundsItsSumToA64BitRealAfterEveryTerm)
{
    const struct { double u, v; } Points[] = {
        {0.05, 0.05}, {0.35, 0.85}, {0.15000000000000002, 0.7}, {0.9, 0.45}, {1.0 / 3, 2.0 / 3},
        {0.1, 0.95},  {0.6, 0.3},   {Last, 0.05},               {0.55, 0.8}, {0.123456789, 0.987654321},
    };
    for (const TPatch& Patch : {StandardPatch, RoughPatch()})
        for (const auto& Point : Points) {
            TPoint3D P;
            SurfacePoint(Patch, Point.u, Point.v, P);
            const TPoint3D Want = PatchPoint(Patch, Point.u, Point.v);
            EXPECT_TRUE(SameBits(P, Want)) << "at " << Point.u << ", " << Point.v << ": " << PointText(P)
                                           << " against " << PointText(Want);
        }
}

TEST(SurfacePoint, EveryNetPointOfTheStandardPatch)
{
    const std::vector<double> Values = Parameters();
    for (double u : Values)
        for (double v : Values) {
            TPoint3D P;
            SurfacePoint(StandardPatch, u, v, P);
            const TPoint3D Want = PatchPoint(StandardPatch, u, v);
            EXPECT_TRUE(SameBits(P, Want)) << "at " << u << ", " << v << ": " << PointText(P) << " against "
                                           << PointText(Want);
        }
}

TEST(SurfacePoint, ASumBeyondTheRealsOverflows)
{
    TPatch Patch = StandardPatch;
    Patch.Table[1][1].x = Patch.Table[1][0].x = 1.75e308;
    TPoint3D P;
    EXPECT_EQ(FaultOf([&] { SurfacePoint(Patch, 0, 0, P); }), "no fault");
    EXPECT_EQ(FaultOf([&] { SurfacePoint(Patch, 0, 0.05, P); }), "Floating point overflow");
    EXPECT_EQ(FaultOf([&] { PatchPoint(Patch, 0, 0.05); }), "Floating point overflow");
}

// ---- The coefficient table ----

// Table[i][j] holds the vector of the corner and role it is named by.
TEST(Patch, RolesAtTheCorners)
{
    TPatch Patch{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Patch.Table[i][j] = {double(i), double(j), 0};
    const struct { TCorner Corner; TRole Role; int i, j; } Cases[] = {
        {{0, 0}, TRole::Point, 1, 1},    {{1, 0}, TRole::Point, 2, 1},
        {{0, 1}, TRole::Point, 1, 2},    {{1, 1}, TRole::Point, 2, 2},
        {{0, 0}, TRole::TangentU, 0, 1}, {{1, 0}, TRole::TangentU, 3, 1},
        {{0, 1}, TRole::TangentU, 0, 2}, {{1, 1}, TRole::TangentU, 3, 2},
        {{0, 0}, TRole::TangentV, 1, 0}, {{1, 0}, TRole::TangentV, 2, 0},
        {{0, 1}, TRole::TangentV, 1, 3}, {{1, 1}, TRole::TangentV, 2, 3},
        {{0, 0}, TRole::Twist, 0, 0},    {{1, 0}, TRole::Twist, 3, 0},
        {{0, 1}, TRole::Twist, 0, 3},    {{1, 1}, TRole::Twist, 3, 3},
    };
    for (const auto& Case : Cases) {
        const TPatch& Reading = Patch;
        const TPoint3D& Entry = Reading(Case.Corner, Case.Role);
        EXPECT_TRUE(Entry.x == Case.i && Entry.y == Case.j)
            << "corner " << Case.Corner.u << "," << Case.Corner.v << " role " << int(Case.Role);
        Patch(Case.Corner, Case.Role).z = 7;
        EXPECT_EQ(Patch.Table[Case.i][Case.j].z, 7);
    }
}

// The start-up patch: a square of side 300 in z = 0, no twist.
TEST(Patch, TheStandardPatchsCorners)
{
    ExpectPoint(StandardPatch({0, 0}, TRole::Point), {-150, -150, 0});
    ExpectPoint(StandardPatch({1, 0}, TRole::Point), {150, -150, 0});
    ExpectPoint(StandardPatch({0, 1}, TRole::Point), {-150, 150, 0});
    ExpectPoint(StandardPatch({1, 1}, TRole::Point), {150, 150, 0});
    for (TCorner Corner : {TCorner{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        ExpectPoint(StandardPatch(Corner, TRole::Twist), {0, 0, 0});
}

TEST(Patch, EqualMeansTheSameBits)
{
    TPatch A{}, B{};
    EXPECT_TRUE(A == B);
    B.Table[2][3].y = -0.0;
    EXPECT_TRUE(A != B);
    A.Table[0][0].x = B.Table[0][0].x = NAN;
    B.Table[2][3].y = 0;
    EXPECT_TRUE(A == B);
}

TEST(Scene, TheTableIsEmptyUntilFilledAndThenACopy)
{
    TPicture Picture;
    EXPECT_TRUE(Picture.Scene.Coefficients() == TPatch{});
    Picture.Scene.FillCoefficients(StandardPatch);
    Picture.Scene.FillCoefficients(StandardPatch);
    EXPECT_TRUE(Picture.Scene.Coefficients() == StandardPatch);
    TPoint3D P;
    SurfacePoint(Picture.Scene.Coefficients(), 0.25, 0.75, P);
    ExpectPoint(P, {-91.259765625, 87.890625, 44.53125});
    Picture.Scene.FillCoefficients(TPatch{});
    SurfacePoint(Picture.Scene.Coefficients(), 0.25, 0.75, P);
    ExpectPoint(P, {0, 0, 0});
}

// ---- What the scene hands its target ----

struct TCall {
    enum TKind { Clear, Window, Pen, Start, To, End } Kind;
    TPoint2D A{}, B{};
    TColour Colour{};
    std::int32_t Width = 0;
    TWorldWindow Mapping{};
};

bool operator==(const TCall& P, const TCall& Q)
{
    if (P.Kind != Q.Kind)
        return false;
    switch (P.Kind) {
    case TCall::Clear: return P.Colour == Q.Colour;
    case TCall::Window:
        return SameBits(P.Mapping.ScaleX, Q.Mapping.ScaleX) && SameBits(P.Mapping.ScaleY, Q.Mapping.ScaleY)
               && SameBits(P.Mapping.OffsetX, Q.Mapping.OffsetX)
               && SameBits(P.Mapping.OffsetY, Q.Mapping.OffsetY);
    case TCall::Pen:
        return SameBits(P.A, Q.A) && SameBits(P.B, Q.B) && P.Colour == Q.Colour && P.Width == Q.Width;
    case TCall::Start: return SameBits(P.A, Q.A) && P.Colour == Q.Colour;
    case TCall::To: return SameBits(P.A, Q.A);
    default: return true;
    }
}

std::ostream& operator<<(std::ostream& Out, const TCall& Call)
{
    const char* const Names[] = {"clear", "window", "pen", "start", "to", "end"};
    Out << Names[Call.Kind];
    if (Call.Kind == TCall::Window)
        Out << " " << Call.Mapping.ScaleX << " " << Call.Mapping.ScaleY << " " << Call.Mapping.OffsetX << " "
            << Call.Mapping.OffsetY;
    if (Call.Kind == TCall::Pen || Call.Kind == TCall::Start || Call.Kind == TCall::To)
        Out << " " << PointText(Call.A);
    if (Call.Kind == TCall::Pen)
        Out << " " << PointText(Call.B) << " width " << Call.Width;
    if (Call.Kind == TCall::Pen || Call.Kind == TCall::Start || Call.Kind == TCall::Clear)
        Out << " colour " << int(Call.Colour.Red) << "," << int(Call.Colour.Green) << ","
            << int(Call.Colour.Blue);
    return Out;
}

// The raster target, each call written down before the target carries it
// out, so a call that faults is the last one written down.
class TRecorder : public TRasterTarget {
public:
    using TRasterTarget::TRasterTarget;
    std::vector<TCall> Calls;

    void Clear(TColour Background) override
    {
        Calls.push_back({TCall::Clear, {}, {}, Background});
        TRasterTarget::Clear(Background);
    }
    void SetWindow(const TWorldWindow& Window) override
    {
        Calls.push_back({TCall::Window, {}, {}, {}, 0, Window});
        TRasterTarget::SetWindow(Window);
    }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t Width) override
    {
        Calls.push_back({TCall::Pen, A, B, Colour, Width});
        TRasterTarget::PenLine(A, B, Colour, Width);
    }
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) override
    {
        Calls.push_back({TCall::Start, First, {}, Colour});
        TRasterTarget::StartPolyline(First, Key, Colour);
    }
    void PolylineTo(TPoint2D Next, TPointKey Key) override
    {
        Calls.push_back({TCall::To, Next});
        TRasterTarget::PolylineTo(Next, Key);
    }
    void EndPolyline() override
    {
        Calls.push_back({TCall::End});
        TRasterTarget::EndPolyline();
    }
    // Curve by curve and point by point, so that each call is recorded.
    void Polyline(const TPoint2D* Points, const TPointKey* Keys, int Count, TColour Colour) override
    {
        TDrawTarget::Polyline(Points, Keys, Count, Colour);
    }
    void Net(const TPoint2D* Grid, int Side, TColour Colour) override { TDrawTarget::Net(Grid, Side, Colour); }
};

constexpr TColour Red{150, 0, 0}, Green{0, 150, 0}, Blue{0, 0, 200}, White{255, 255, 255};

// The tangent vectors by their table entries: the corner's point, the
// vector, and whether the vector is added to the corner (it belongs to
// parameter 1) or subtracted (to 0), in the order they are drawn.
struct TTangent {
    int CornerI, CornerJ, VectorI, VectorJ, Sign;
    TColour Colour;
};
const TTangent Tangents[] = {
    {1, 1, 1, 0, -1, Red}, {1, 1, 0, 1, -1, Green}, {1, 2, 1, 3, 1, Red},  {1, 2, 0, 2, -1, Green},
    {2, 1, 2, 0, -1, Red}, {2, 1, 3, 1, 1, Green},  {2, 2, 3, 2, 1, Green}, {2, 2, 2, 3, 1, Red},
};

// A 64-bit real from an extended one, the overflow fault beyond them.
double Store(long double Value)
{
    if (std::isinf(double(Value)))
        throw EFloatError(FloatFault::Overflow);
    return double(Value);
}

// Can the world window place this point on a 32-bit pixel position?
bool Placeable(const TWorldWindow& Window, TPoint2D Q)
{
    const long double Column = std::rint((long double)Window.ScaleX * Q.x + Window.OffsetX);
    const long double Row = std::rint((long double)Window.OffsetY - (long double)Window.ScaleY * Q.y);
    const auto Fits = [](long double Value) { return Value >= -2147483648.0L && Value <= 2147483647.0L; };
    return Fits(Column) && Fits(Row); // false for NaN too
}

struct TExpected {
    std::vector<TCall> Calls;
    std::string Fault = "no fault";
    double Y2 = 0;
    bool HasY2 = false; // the top edge was stored
    bool Complete = false;
};

// What a 500 x 505 target must receive from DrawSurface(Alfa, Beta) with this
// table and world window: the window with the top edge for square units, the
// tangent strokes, the 21 curves of constant u and the 21 of constant v,
// each through the patch's points at the net's parameters, projected. It
// stops with the first fault: a value that does not fit, or a call with a
// point that cannot be placed, which the target receives and faults on.
TExpected ExpectedScene(const TPatch& Table, double X1, double X2, double Y1, double Alfa, double Beta)
{
    TExpected Expected;
    std::vector<TCall>& Calls = Expected.Calls;
    try {
        Expected.Y2 = Store(((long double)X2 - X1) * 505 / 500 + Y1);
        Expected.HasY2 = true;
        TWorldWindow Window;
        Window.SetWindow(X1, X2, Y1, Expected.Y2, 500, 505);
        Calls.push_back({TCall::Window, {}, {}, {}, 0, Window});
        TAxonometry Axonometry;
        Axonometry.SetAxonometry(Alfa, Beta);
        const auto Projected = [&](const TPoint3D& P) {
            TPoint2D Q;
            Axonometry.Project(P, Q);
            return Q;
        };
        for (const TTangent& Tangent : Tangents) {
            const TPoint3D& Corner = Table.Table[Tangent.CornerI][Tangent.CornerJ];
            const TPoint3D& Vector = Table.Table[Tangent.VectorI][Tangent.VectorJ];
            const TPoint3D Far{Store(Corner.x + (long double)Tangent.Sign * Vector.x),
                               Store(Corner.y + (long double)Tangent.Sign * Vector.y),
                               Store(Corner.z + (long double)Tangent.Sign * Vector.z)};
            const TPoint2D A = Projected(Far), B = Projected(Corner);
            Calls.push_back({TCall::Pen, A, B, Tangent.Colour, 2});
        }
        const std::vector<double> Values = Parameters();
        for (int Direction = 0; Direction < 2; ++Direction)
            for (double Fixed : Values) {
                std::vector<TPoint3D> Points;
                for (double Running : Values)
                    Points.push_back(Direction == 0 ? PatchPoint(Table, Fixed, Running)
                                                    : PatchPoint(Table, Running, Fixed));
                // The first two points are projected before the curve starts,
                // each further one before its segment.
                const TPoint2D First = Projected(Points[0]), Second = Projected(Points[1]);
                Calls.push_back({TCall::Start, First, {}, Blue});
                Calls.push_back({TCall::To, Second});
                for (std::size_t K = 2; K < Points.size(); ++K)
                    Calls.push_back({TCall::To, Projected(Points[K])});
                Calls.push_back({TCall::End});
            }
        Expected.Complete = true;
    } catch (const EFloatError& Error) {
        Expected.Fault = Error.what();
    }
    // The first call that cannot be placed is the last one made.
    if (!Calls.empty()) {
        const TWorldWindow& Window = Calls[0].Mapping;
        for (std::size_t K = 1; K < Calls.size(); ++K) {
            const TCall& Call = Calls[K];
            const bool HasA = Call.Kind == TCall::Pen || Call.Kind == TCall::Start || Call.Kind == TCall::To;
            const bool HasB = Call.Kind == TCall::Pen;
            if ((HasA && !Placeable(Window, Call.A)) || (HasB && !Placeable(Window, Call.B))) {
                Calls.resize(K + 1);
                Expected.Fault = FloatFault::InvalidOp;
                Expected.Complete = false;
                break;
            }
        }
    }
    return Expected;
}

// A scene on a 500 x 505 raster whose target writes down what it receives,
// with the start-up pen.
class SceneCallsTest : public ::testing::Test {
protected:
    TRaster Raster;
    TRecorder Recorder{Raster};
    TScene Scene{Recorder};

    SceneCallsTest()
    {
        Raster.SetImageSize(500, 505);
        Raster.FillImage(255, 255, 255);
        Scene.View.PenWidth = 2;
    }

    void ExpectScene(const TPatch& Table, double X1, double X2, double Y1, double Alfa, double Beta)
    {
        SCOPED_TRACE(testing::Message() << "window " << X1 << ", " << X2 << ", " << Y1 << " at " << Alfa
                                        << ", " << Beta);
        const TExpected Expected = ExpectedScene(Table, X1, X2, Y1, Alfa, Beta);
        Scene.View.X1 = X1;
        Scene.View.X2 = X2;
        Scene.View.Y1 = Y1;
        Recorder.Calls.clear();
        EXPECT_EQ(FaultOf([&] { Scene.DrawSurface(Alfa, Beta); }), Expected.Fault);
        const std::vector<TCall>& Got = Recorder.Calls;
        EXPECT_EQ(Got.size(), Expected.Calls.size());
        for (std::size_t K = 0; K < std::min(Got.size(), Expected.Calls.size()); ++K)
            ASSERT_EQ(Got[K], Expected.Calls[K]) << "call " << K;
        if (Expected.HasY2) {
            EXPECT_TRUE(SameBits(Scene.View.Y2, Expected.Y2)) << Scene.View.Y2 << " against " << Expected.Y2;
        }
    }
};

TEST_F(SceneCallsTest, ViewsAndWindows)
{
    const struct { double X1, X2, Y1, Alfa, Beta; } Cases[] = {
        {-300, 300, -300, 20, 30},  {-300, 300, -300, 45, 45},   {-300, 300, -300, 1, 89},
        {-300, 300, -300, 89, 1},   {-300, 300, -300, 120, 30},  {-300, 300, -300, 300, 200},
        {-300, 300, -300, -40, 50}, {-60, 60, -60, 20, 30},      {-3, 3, -3, 70, 10},
        {300, -300, -300, 20, 30},  {100, 700, -200, 35, 60},    {-1e15, 1e15, 0, 20, 30},
        {-300, 300, -300, 0, 30},   {5, 5, -300, 20, 30},        {-1e-7, 1e-7, -1e-7, 20, 30},
        {-300, 300, 1e18, 20, 30},  {-DBL_MAX, DBL_MAX, -DBL_MAX, 20, 30},
    };
    Scene.FillCoefficients(StandardPatch);
    for (const auto& Case : Cases) {
        ExpectScene(StandardPatch, Case.X1, Case.X2, Case.Y1, Case.Alfa, Case.Beta);
        // Again, with whatever the first drawing kept.
        ExpectScene(StandardPatch, Case.X1, Case.X2, Case.Y1, Case.Beta, Case.Alfa);
    }
}

// Tables filled in between drawings, one change after another, some such
// that a point of the net cannot be placed on the raster or cannot even be
// evaluated: each picture comes from the table filled last.
TEST_F(SceneCallsTest, TablesChangedBetweenDrawings)
{
    const double Max = DBL_MAX;
    TPatch Table{};
    const struct {
        const char* What;
        std::function<void(TPatch&)> Change;
        double X1, X2, Y1;
    } Cases[] = {
        {"the patch's own table", [](TPatch& T) { T = StandardPatch; }, -300, 300, -300},
        {"one corner moved", [](TPatch& T) { T.Table[1][1].z = 75; }, -300, 300, -300},
        {"back again", [](TPatch& T) { T.Table[1][1].z = 0; }, -300, 300, -300},
        {"a twist vector", [](TPatch& T) { T.Table[0][3] = {40, -30, 90}; }, -300, 300, -300},
        {"the empty table", [](TPatch& T) { T = TPatch{}; }, -300, 300, -300},
        {"the patch's own table again", [](TPatch& T) { T = StandardPatch; }, -300, 300, -300},
        {"a net point beyond the 32-bit columns", [](TPatch& T) { T.Table[0][0] = {1e12, 0, 0}; }, -300, 300,
         -300},
        {"a net point that is not a number", [](TPatch& T) { T.Table[3][3].x = NAN; }, -300, 300, -300},
        {"a net point beyond the reals",
         [](TPatch& T) {
             T = StandardPatch;
             T.Table[1][1].x = T.Table[1][0].x = 1.75e308;
         },
         -Max / 2, Max / 2, -Max / 2},
        {"and one within them", [](TPatch& T) { T.Table[1][1].x = T.Table[1][0].x = 1.6e308; }, -Max / 2,
         Max / 2, -Max / 2},
        {"the patch's own table at last", [](TPatch& T) { T = StandardPatch; }, -300, 300, -300},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Case.Change(Table);
        Scene.FillCoefficients(Table);
        for (const auto& Angles : {std::pair{20.0, 30.0}, {65.0, 15.0}})
            ExpectScene(Table, Case.X1, Case.X2, Case.Y1, Angles.first, Angles.second);
    }
}

// A redraw: the target cleared to the background, then the whole picture
// at the scene's own angles.
TEST_F(SceneCallsTest, RedrawClearsThenDrawsAtTheScenesAngles)
{
    Scene.FillCoefficients(StandardPatch);
    Scene.View.X1 = -300;
    Scene.View.X2 = 300;
    Scene.View.Y1 = -300;
    Scene.Alfa = 65;
    Scene.Beta = 15;
    Scene.Redraw();
    const TExpected Expected = ExpectedScene(StandardPatch, -300, 300, -300, 65, 15);
    ASSERT_EQ(Recorder.Calls.size(), 1 + Expected.Calls.size());
    EXPECT_EQ(Recorder.Calls[0], (TCall{TCall::Clear, {}, {}, White}));
    for (std::size_t K = 0; K < Expected.Calls.size(); ++K)
        ASSERT_EQ(Recorder.Calls[1 + K], Expected.Calls[K]) << "call " << 1 + K;
}

// The tangent strokes of the start-up scene, written out: each from its far
// end to its corner, red along v, green along u.
TEST_F(SceneCallsTest, TheStartUpTangentsAreTheListedSegments)
{
    const struct { TPoint3D Start, End; TColour Colour; } Segments[] = {
        {{-50, -250, -200}, {-150, -150, 0}, Red}, {{-250, -250, -200}, {-150, -150, 0}, Green},
        {{-250, 200, -200}, {-150, 150, 0}, Red},  {{-200, 250, -200}, {-150, 150, 0}, Green},
        {{50, -250, 200}, {150, -150, 0}, Red},    {{250, -250, 200}, {150, -150, 0}, Green},
        {{200, 250, 200}, {150, 150, 0}, Green},   {{250, 200, 200}, {150, 150, 0}, Red},
    };
    Scene.FillCoefficients(StandardPatch);
    Scene.View.X1 = -300;
    Scene.View.X2 = 300;
    Scene.View.Y1 = -300;
    Scene.DrawSurface(20, 30);
    TAxonometry Axonometry;
    Axonometry.SetAxonometry(20, 30);
    ASSERT_GE(Recorder.Calls.size(), 9u);
    for (int K = 0; K < 8; ++K) {
        TCall Want{TCall::Pen, {}, {}, Segments[K].Colour, 2};
        Axonometry.Project(Segments[K].Start, Want.A);
        Axonometry.Project(Segments[K].End, Want.B);
        EXPECT_EQ(Recorder.Calls[1 + K], Want) << "stroke " << K;
    }
}

// The sweep: 21 values from 0, each the one before plus 0.05 stored, the
// last 2^-52 above 1, and the first value beyond them one step further.
TEST(Sweep, TwentyOneValuesTheLastJustAboveOne)
{
    const TSweep& Sweep = SweepOf(NetStep);
    ASSERT_EQ(Sweep.Count, 21);
    const std::vector<double> Values = Parameters();
    for (int K = 0; K < 21; ++K)
        EXPECT_TRUE(std::memcmp(&Sweep.Values[K], &Values[K], sizeof(double)) == 0) << K;
    EXPECT_EQ(Sweep.Values[20], 1.0000000000000002);
    EXPECT_EQ(Sweep.Beyond, 1.0500000000000003);
}

// ---- Pictures ----

void SetWorld(TPicture& Picture, double X1, double X2, double Y1)
{
    Picture.Scene.View.X1 = X1;
    Picture.Scene.View.X2 = X2;
    Picture.Scene.View.Y1 = Y1;
}

// The start-up scene on the start-up raster, the table filled and the world
// window stored, nothing drawn yet.
class PictureTest : public ::testing::Test {
protected:
    TPicture Picture;
    PictureTest()
    {
        Picture.Scene.FillCoefficients(StandardPatch);
        SetWorld(Picture, -300, 300, -300);
    }
    TPixelSet Pixels() const { return Drawn(Picture.Raster); }
};

TEST_F(PictureTest, LeavesTheStateOfItsLastSteps)
{
    Picture.Scene.View.Y2 = 12345;
    Picture.Scene.DrawSurface(20, 30);
    EXPECT_EQ(Picture.Scene.View.Y2, 306);
}

// Each tangent vector alone, drawn with the pen from the listed far end to
// the corner: the scene draws the same strokes, and only the net besides.
TEST_F(PictureTest, TangentVectorsRunFromFarEndToCorner)
{
    Picture.Scene.View.SetWindow(-300, 300, -300, 306);
    Picture.Scene.View.SetAxonometry(20, 30);
    const struct { TPoint3D Start, End; TColour Colour; } Segments[] = {
        {{-50, -250, -200}, {-150, -150, 0}, Red}, {{-250, -250, -200}, {-150, -150, 0}, Green},
        {{-250, 200, -200}, {-150, 150, 0}, Red},  {{-200, 250, -200}, {-150, 150, 0}, Green},
        {{50, -250, 200}, {150, -150, 0}, Red},    {{250, -250, 200}, {150, -150, 0}, Green},
        {{200, 250, 200}, {150, 150, 0}, Green},   {{250, 200, 200}, {150, 150, 0}, Red},
    };
    for (const auto& Segment : Segments)
        Picture.Scene.View.PenLine3D(Segment.Start, Segment.End, Segment.Colour);
    const TRaster Tangents = Picture.Raster;

    Picture.Target.Clear(White);
    Picture.Scene.DrawSurface(20, 30);
    int Differences = 0;
    for (int Y = 0; Y < 505; ++Y)
        for (int X = 0; X < 500; ++X)
            if (Picture.Raster.Pixel(X, Y) != Tangents.Pixel(X, Y) && Picture.Raster.Pixel(X, Y) != Blue)
                ++Differences;
    EXPECT_EQ(Differences, 0);
}

TEST_F(PictureTest, FaultsStopTheDrawingWhereTheyArise)
{
    Picture.Scene.View.X2 = -300; // X1 = X2
    EXPECT_EQ(FaultOf([&] { Picture.Scene.DrawSurface(20, 30); }), "Floating point division by zero");
    EXPECT_TRUE(Pixels().empty());
    Picture.Scene.View.X2 = 300;
    EXPECT_EQ(FaultOf([&] { Picture.Scene.DrawSurface(0, 30); }), "Floating point division by zero");
    EXPECT_TRUE(Pixels().empty());
}

TEST_F(PictureTest, AnEmptyTableCollapsesOntoTheOrigin)
{
    Picture.Scene.FillCoefficients(TPatch{});
    Picture.Scene.DrawSurface(20, 30);
    ASSERT_FALSE(Pixels().empty());
    for (const TPixel& Pixel : Pixels()) {
        EXPECT_LE(std::abs(Pixel.first - 250), 1);
        EXPECT_LE(std::abs(Pixel.second - 255), 1);
    }
    EXPECT_EQ(Picture.Raster.Pixel(250, 255), Blue);
}

TEST_F(PictureTest, TwoDrawingsWithoutAClearOverlay)
{
    Picture.Scene.DrawSurface(20, 30);
    const TPixelSet First = Pixels();
    Picture.Scene.DrawSurface(60, 45);
    const TPixelSet Both = Pixels();
    Picture.Target.Clear(White);
    Picture.Scene.DrawSurface(60, 45);
    const TPixelSet Second = Pixels();
    TPixelSet Union = First;
    Union.insert(Second.begin(), Second.end());
    EXPECT_EQ(Both, Union);
}

// A clear leaves every pixel in its colour, whatever came before it: a
// drawing, a drawing that stopped at a fault, pixels written past the target,
// a new size, a clear in another colour. (A clear after the target's own
// drawing rewrites only what it drew.)
TEST_F(PictureTest, AClearLeavesOnlyItsColour)
{
    const TColour Grey{90, 90, 90}, Tint{10, 200, 40};
    const struct {
        const char* Before;
        std::function<void(TPicture&)> Do;
        TColour Background;
    } Cases[] = {
        {"a picture", [](TPicture& P) { P.Scene.DrawSurface(20, 30); }, White},
        {"a picture, in another colour", [](TPicture& P) { P.Scene.DrawSurface(20, 30); }, Tint},
        {"a picture that stops at a fault",
         [](TPicture& P) {
             SetWorld(P, -1e-300, 1e-300, -1e-300); // the net's columns beyond 32 bits
             (void)FaultOf([&] { P.Scene.DrawSurface(20, 30); });
             SetWorld(P, -300, 300, -300);
         },
         White},
        {"a pixel written past the target",
         [](TPicture& P) {
             P.Scene.DrawSurface(20, 30);
             P.Raster.ScanLine(2)[3 * 490] = 0;
         },
         Grey},
        {"a corner written past the target, then a picture",
         [](TPicture& P) {
             P.Raster.ScanLine(504)[3 * 499 + 1] = 7;
             P.Scene.DrawSurface(60, 45);
         },
         Grey},
        {"a new size", [](TPicture& P) { P.Raster.SetImageSize(500, 505); }, Grey},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Before);
        for (const TColour Colour : {White, Grey, Case.Background}) {
            Picture.Target.Clear(Colour);
            Picture.Scene.DrawSurface(70, 10);
            Case.Do(Picture);
            Picture.Target.Clear(Case.Background);
            TRaster Plain;
            Plain.SetImageSize(500, 505);
            Plain.FillImage(Case.Background.Red, Case.Background.Green, Case.Background.Blue);
            EXPECT_TRUE(Picture.Raster == Plain);
        }
    }
}

// A new table shows in the next picture, whatever the picture before it kept.
TEST(Picture, ANewTableShowsInTheNextPicture)
{
    TPatch Changed = StandardPatch;
    Changed({1, 1}, TRole::Point).z = 75;
    Changed({0, 0}, TRole::Twist) = {40, -30, 90};
    TPicture Fresh;
    Fresh.Draw(Startup::View, Changed);
    TPicture Reused;
    Reused.Draw(Startup::View);
    Reused.Draw(Startup::View, Changed);
    EXPECT_TRUE(Reused.Raster == Fresh.Raster);
    Reused.Draw(Startup::View);
    TPicture Standard;
    Standard.Draw(Startup::View);
    EXPECT_TRUE(Reused.Raster == Standard.Raster);
    EXPECT_FALSE(Standard.Raster == Fresh.Raster);
}

// The start-up picture, pixel for pixel. To accept a deliberate change of
// the drawing, delete tests/data/startup.png and run this test once.
TEST(Picture, StartUpPictureMatchesTheGoldenImage)
{
    TPicture Picture;
    Picture.Draw(Startup::View);
    const std::string Golden = TestData("startup.png");
    const TRaster Want = ReadPng(Golden);
    if (Want.Width() == 0) {
        ASSERT_TRUE(WritePng(Picture.Raster, Golden)) << Golden;
        GTEST_SKIP() << "wrote the golden image " << Golden;
    }
    ASSERT_EQ(Want.Width(), Picture.Raster.Width());
    ASSERT_EQ(Want.Height(), Picture.Raster.Height());
    int Differences = 0;
    for (int Y = 0; Y < Want.Height(); ++Y)
        for (int X = 0; X < Want.Width(); ++X)
            if (Want.Pixel(X, Y) != Picture.Raster.Pixel(X, Y) && ++Differences <= 5)
                ADD_FAILURE() << "pixel " << X << "," << Y << " differs";
    EXPECT_EQ(Differences, 0);
    EXPECT_EQ(Picture.Scene.View.Y2, 306);
}

} // namespace
