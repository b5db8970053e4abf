// The numbers the picture teaches with: the patch's Bézier control net and
// its inverse, and the probe at (u, v) (derivatives, normal, curvatures and
// the blend of the sixteen vectors), each against a definition of its own:
// de Casteljau's evaluation, central differences, hand-worked weights and the
// closed forms of a paraboloid's curvatures.
#include "CoreSupport.h"

#include "core/geometry/BezierNet.h"
#include "core/geometry/HermitePlot.h"
#include "core/arithmetic/FloatMath.h"
#include "core/geometry/Patch.h"
#include "core/geometry/Probe.h"
#include "core/files/ProbeJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>

namespace {

double TPoint3D::*const Axes[3] = {&TPoint3D::x, &TPoint3D::y, &TPoint3D::z};

// One unit in the last place of a 64-bit real of Scale's size.
long double Ulp(long double Scale)
{
    return Scale == 0 ? DBL_TRUE_MIN : std::ldexp(1.0L, std::ilogb(double(Scale)) - 52);
}

long double Largest(const TPatch& Patch)
{
    long double Most = 0;
    for (const auto& Row : Patch.Table)
        for (const TPoint3D& P : Row)
            for (double TPoint3D::*c : Axes)
                Most = std::max(Most, std::fabs((long double)(P.*c)));
    return Most;
}

long double Length(const TPoint3D& P)
{
    return std::sqrt((long double)P.x * P.x + (long double)P.y * P.y + (long double)P.z * P.z);
}

// Patches with every coordinate drawn from [-500, 500], the same every run.
class TRandomPatches {
public:
    TPatch Next()
    {
        TPatch Patch;
        for (auto& Row : Patch.Table)
            for (TPoint3D& P : Row)
                P = {Coordinate(Engine), Coordinate(Engine), Coordinate(Engine)};
        return Patch;
    }
    double Parameter(double Low = 0, double High = 1)
    {
        return std::uniform_real_distribution<double>(Low, High)(Engine);
    }

private:
    std::mt19937_64 Engine{20240611};
    std::uniform_real_distribution<double> Coordinate{-500, 500};
};

// ---- The Bézier control net ----

// de Casteljau's algorithm on four control values, in extended precision.
long double Casteljau(const long double (&Control)[4], long double t)
{
    long double B[4] = {Control[0], Control[1], Control[2], Control[3]};
    for (int Round = 1; Round < 4; ++Round)
        for (int I = 0; I + Round < 4; ++I)
            B[I] = (1 - t) * B[I] + t * B[I + 1];
    return B[0];
}

long double CasteljauPoint(const TBezierNet& Net, double u, double v, double TPoint3D::*c)
{
    long double AlongU[4];
    for (int a = 0; a < 4; ++a) {
        const long double Row[4] = {Net.Points[a][0].*c, Net.Points[a][1].*c,
                                    Net.Points[a][2].*c, Net.Points[a][3].*c};
        AlongU[a] = Casteljau(Row, v);
    }
    return Casteljau(AlongU, u);
}

TEST(BezierNet, DeCasteljauOfTheNetIsTheHermiteEvaluation)
{
    TRandomPatches Random;
    for (int Trial = 0; Trial < 200; ++Trial) {
        const TPatch Patch = Random.Next();
        const TBezierNet Net = BezierNetOf(Patch);
        const long double Tolerance = 8 * Ulp(Largest(Patch));
        for (int Point = 0; Point < 20; ++Point) {
            const double u = Random.Parameter(), v = Random.Parameter();
            TPoint3D P;
            SurfacePoint(Patch, u, v, P);
            for (double TPoint3D::*c : Axes)
                ASSERT_NEAR(P.*c, CasteljauPoint(Net, u, v, c), Tolerance)
                    << "trial " << Trial << " at (" << u << ", " << v << ")";
        }
    }
}

// Every vector a whole number, the tangents multiples of 3 and the twists of 9,
// so that each third and ninth, and the net, are exact.
TPatch WholePatch()
{
    TPatch Patch;
    const TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const TPoint3D Vectors[4][4] = {
        // point, tangent along u, along v, twist
        {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 9}},
        {{30, 0, 0}, {0, 3, 0}, {0, 0, 6}, {9, 9, 9}},
        {{0, 30, 0}, {6, 0, 0}, {0, 3, 0}, {0, 0, 18}},
        {{30, 60, 90}, {3, 6, 9}, {9, 0, -3}, {9, 18, -27}},
    };
    const TRole Roles[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};
    for (int C = 0; C < 4; ++C)
        for (int R = 0; R < 4; ++R)
            Patch(Corners[C], Roles[R]) = Vectors[C][R];
    return Patch;
}

// The control points worked out by hand from the corners' vectors: a third
// of a tangent along each edge, and a ninth of the twist inside, each signed
// by the direction of the step from the corner.
TEST(BezierNet, ControlPointsWorkedByHand)
{
    const TBezierNet Net = BezierNetOf(WholePatch());
    const struct {
        int a, b;
        TPoint3D Want;
    } Cases[] = {
        {0, 0, {0, 0, 0}},     {1, 0, {1, 0, 0}},      {0, 1, {0, 1, 0}},     {1, 1, {1, 1, 1}},
        {3, 0, {30, 0, 0}},    {2, 0, {30, -1, 0}},    {3, 1, {30, 0, 2}},    {2, 1, {29, -2, 1}},
        {0, 3, {0, 30, 0}},    {1, 3, {2, 30, 0}},     {0, 2, {0, 29, 0}},    {1, 2, {2, 29, -2}},
        {3, 3, {30, 60, 90}},  {2, 3, {29, 58, 87}},   {3, 2, {27, 60, 91}},  {2, 2, {27, 60, 85}},
    };
    for (const auto& Case : Cases)
        EXPECT_TRUE(SameBits(Net.Points[Case.a][Case.b], Case.Want))
            << "[" << Case.a << "][" << Case.b << "] is " << PointText(Net.Points[Case.a][Case.b]);
}

TEST(BezierNet, ConversionAndInverseGiveBackEveryVector)
{
    // Exact where every step is: the whole-numbered patch, and nets of whole
    // numbers (whose tangents are three times, twists nine times, a whole
    // number, and come back in thirds and ninths exactly).
    const TPatch Whole = WholePatch();
    EXPECT_EQ(PatchOfBezierNet(BezierNetOf(Whole)), Whole);
    std::mt19937_64 Engine(7);
    std::uniform_int_distribution<int> Integer(-1000, 1000);
    for (int Trial = 0; Trial < 100; ++Trial) {
        TBezierNet Net;
        for (auto& Row : Net.Points)
            for (TPoint3D& P : Row)
                P = {double(Integer(Engine)), double(Integer(Engine)), double(Integer(Engine))};
        const TBezierNet Back = BezierNetOf(PatchOfBezierNet(Net));
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                ASSERT_TRUE(SameBits(Back.Points[a][b], Net.Points[a][b]))
                    << "trial " << Trial << " [" << a << "][" << b << "]";
    }

    // Elsewhere the corner points come back exactly; a tangent is three times
    // the difference of two control points, each rounded by half a unit in
    // the last place of the net's largest coordinate, and a twist nine times
    // that of four: so within 3 and 18 such units, and half a unit of its own.
    TRandomPatches Random;
    for (int Trial = 0; Trial < 200; ++Trial) {
        const TPatch Patch = Random.Next();
        const TBezierNet Net = BezierNetOf(Patch);
        long double NetLargest = 0;
        for (const auto& Row : Net.Points)
            for (const TPoint3D& P : Row)
                for (double TPoint3D::*c : Axes)
                    NetLargest = std::max(NetLargest, std::fabs((long double)(P.*c)));
        const TPatch Back = PatchOfBezierNet(Net);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const bool AlongU = i == 0 || i == 3, AlongV = j == 0 || j == 3;
                const long double Units = AlongU && AlongV ? 18 : AlongU || AlongV ? 3 : 0;
                for (double TPoint3D::*c : Axes)
                    ASSERT_NEAR(Back.Table[i][j].*c, Patch.Table[i][j].*c,
                                Units == 0 ? 0 : Units * Ulp(NetLargest) + Ulp(Largest(Patch)) / 2)
                        << "trial " << Trial << " Table[" << i << "][" << j << "]";
            }
    }
}

// The row each control point takes in the editors, its corner's vector that
// places it: worked out by hand from the net's picture (the corner, a step
// in along u, along v, both), and each such point, moved, moves that vector
// and no vector of another corner.
TEST(BezierNet, EachVectorNamesThePointItPlaces)
{
    const struct {
        TCorner Corner;
        TNetPlace Places[4]; // point, tangent along u, tangent along v, twist
    } Cases[] = {
        {{0, 0}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {{1, 0}, {{3, 0}, {2, 0}, {3, 1}, {2, 1}}},
        {{0, 1}, {{0, 3}, {1, 3}, {0, 2}, {1, 2}}},
        {{1, 1}, {{3, 3}, {2, 3}, {3, 2}, {2, 2}}},
    };
    const TRole Roles[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};
    const TPatch Patch = WholePatch();
    const TBezierNet Net = BezierNetOf(Patch);
    for (const auto& Case : Cases)
        for (int R = 0; R < 4; ++R) {
            const TNetPlace Place = ControlPointOf(Case.Corner, Roles[R]);
            SCOPED_TRACE(testing::Message() << "corner (" << Case.Corner.u << ", " << Case.Corner.v << ") role " << R);
            EXPECT_EQ(Place.a, Case.Places[R].a);
            EXPECT_EQ(Place.b, Case.Places[R].b);
            TPoint3D Moved = Net.Points[Place.a][Place.b];
            Moved.x += 3;
            const TPatch After = PatchWithControlPoint(Patch, Place.a, Place.b, Moved);
            EXPECT_NE(After(Case.Corner, Roles[R]).x, Patch(Case.Corner, Roles[R]).x);
            for (const TCorner Other : {TCorner{0, 0}, TCorner{1, 0}, TCorner{0, 1}, TCorner{1, 1}})
                if (Other.u != Case.Corner.u || Other.v != Case.Corner.v)
                    for (const TRole Role : Roles)
                        EXPECT_TRUE(SameBits(After(Other, Role), Patch(Other, Role)));
        }
}

// A value too large for a 64-bit real faults, in either direction, rather
// than becoming an infinity.
TEST(BezierNet, TooLargeFaultsWithOverflow)
{
    TPatch Huge;
    for (auto& Row : Huge.Table)
        for (TPoint3D& P : Row)
            P = {1.5e308, 0, 0};
    EXPECT_EQ(FaultOf([&] { BezierNetOf(Huge); }), "Floating point overflow");
    TBezierNet Net{};
    Net.Points[1][0] = {1.5e308, 0, 0};
    Net.Points[0][0] = {-1.5e308, 0, 0};
    EXPECT_EQ(FaultOf([&] { PatchOfBezierNet(Net); }), "Floating point overflow");
}

// ---- The probe ----

TEST(Probe, PointIsSurfacePointAndCornerWeightsSumToOne)
{
    TRandomPatches Random;
    for (int Trial = 0; Trial < 500; ++Trial) {
        const TPatch Patch = Random.Next();
        const double u = Random.Parameter(), v = Random.Parameter();
        const TProbe Probe = ProbeOf(Patch, u, v);
        TPoint3D P;
        SurfacePoint(Patch, u, v, P);
        ASSERT_TRUE(SameBits(Probe.Point, P));

        long double CornerWeights = 0;
        long double Sum[3] = {0, 0, 0};
        long double Largest = 0;
        for (const TBlendTerm& Term : Probe.Blend) {
            if (Term.Role == TRole::Point)
                CornerWeights += Term.Weight;
            ASSERT_TRUE(SameBits(Term.Vector, Patch(Term.Corner, Term.Role)));
            for (int A = 0; A < 3; ++A) {
                const double Contribution = Term.Contribution.*Axes[A];
                Sum[A] += Contribution;
                Largest = std::max(Largest, std::fabs((long double)Contribution));
                // weight x vector, to the rounding of both
                ASSERT_NEAR(Contribution, (long double)Term.Weight * (Term.Vector.*Axes[A]),
                            2 * Ulp(std::fabs(Contribution)));
            }
        }
        ASSERT_NEAR(CornerWeights, 1.0L, 4 * Ulp(1)) << "at (" << u << ", " << v << ")";
        for (int A = 0; A < 3; ++A)
            ASSERT_NEAR(Sum[A], P.*Axes[A], 16 * Ulp(Largest)) << "at (" << u << ", " << v << ")";
    }
}

// At u = 1/2 and v = 1/4 every Hermite function and weight is a short binary
// fraction, worked out by hand: at 1/2 the functions are 1/2, 1/2, 1/8, -1/8;
// at 1/4 they are 27/32, 5/32, 9/64, -3/64.
TEST(Probe, WeightsWorkedByHand)
{
    const TProbe Probe = ProbeOf(StandardPatch, 0.5, 0.25);
    EXPECT_EQ(Probe.HermiteU.Point0, 0.5);
    EXPECT_EQ(Probe.HermiteU.Point1, 0.5);
    EXPECT_EQ(Probe.HermiteU.Tangent0, 0.125);
    EXPECT_EQ(Probe.HermiteU.Tangent1, -0.125);
    EXPECT_EQ(Probe.HermiteV.Point0, 0.84375);
    EXPECT_EQ(Probe.HermiteV.Point1, 0.15625);
    EXPECT_EQ(Probe.HermiteV.Tangent0, 0.140625);
    EXPECT_EQ(Probe.HermiteV.Tangent1, -0.046875);

    // The blend in the patch file's order, each weight the product of the
    // function of u and the function of v that belong to its role.
    const double Want[16] = {
        // u0v0: point, tangent_u, tangent_v, twist
        0.5 * 0.84375, 0.125 * 0.84375, 0.5 * 0.140625, 0.125 * 0.140625,
        // u1v0
        0.5 * 0.84375, -0.125 * 0.84375, 0.5 * 0.140625, -0.125 * 0.140625,
        // u0v1
        0.5 * 0.15625, 0.125 * 0.15625, 0.5 * -0.046875, 0.125 * -0.046875,
        // u1v1
        0.5 * 0.15625, -0.125 * 0.15625, 0.5 * -0.046875, -0.125 * -0.046875,
    };
    const TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const TRole Roles[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};
    for (int T = 0; T < 16; ++T) {
        SCOPED_TRACE(T);
        EXPECT_EQ(Probe.Blend[T].Corner.u, Corners[T / 4].u);
        EXPECT_EQ(Probe.Blend[T].Corner.v, Corners[T / 4].v);
        EXPECT_EQ(Probe.Blend[T].Role, Roles[T % 4]);
        EXPECT_EQ(Probe.Blend[T].Weight, Want[T]);
    }
}

// Central differences of SurfacePoint, step h and h / 2 combined (Richardson)
// so that a cubic's third derivative cancels: exact but for rounding.
struct TDifferences {
    const TPatch& Patch;
    long double At(double u, double v, double TPoint3D::*c) const
    {
        TPoint3D P;
        SurfacePoint(Patch, u, v, P);
        return P.*c;
    }
    long double Mixed(double u, double v, double hu, double hv, double TPoint3D::*c) const
    {
        return (At(u + hu, v + hv, c) - At(u + hu, v - hv, c) - At(u - hu, v + hv, c)
                + At(u - hu, v - hv, c))
               / (4.0L * hu * hv);
    }
    long double Du(double u, double v, double h, double TPoint3D::*c) const
    {
        const auto D = [&](double s) { return (At(u + s, v, c) - At(u - s, v, c)) / (2.0L * s); };
        return (4 * D(h / 2) - D(h)) / 3;
    }
    long double Dv(double u, double v, double h, double TPoint3D::*c) const
    {
        const auto D = [&](double s) { return (At(u, v + s, c) - At(u, v - s, c)) / (2.0L * s); };
        return (4 * D(h / 2) - D(h)) / 3;
    }
    // The second difference of a cubic has no error term.
    long double Duu(double u, double v, double h, double TPoint3D::*c) const
    {
        return (At(u + h, v, c) - 2 * At(u, v, c) + At(u - h, v, c)) / (h * h);
    }
    long double Dvv(double u, double v, double h, double TPoint3D::*c) const
    {
        return (At(u, v + h, c) - 2 * At(u, v, c) + At(u, v - h, c)) / (h * h);
    }
    long double Duv(double u, double v, double h, double TPoint3D::*c) const
    {
        const double g = h / 2;
        return (16 * Mixed(u, v, g, g, c) - 4 * Mixed(u, v, g, h, c) - 4 * Mixed(u, v, h, g, c)
                + Mixed(u, v, h, h, c))
               / 9;
    }
};

TEST(Probe, DerivativesAgreeWithCentralDifferences)
{
    TRandomPatches Random;
    const double h = 0.25;
    for (int Trial = 0; Trial < 200; ++Trial) {
        const TPatch Patch = Random.Next();
        const double u = Random.Parameter(0.25, 0.75), v = Random.Parameter(0.25, 0.75);
        const TProbe Probe = ProbeOf(Patch, u, v);
        const TDifferences D{Patch};
        // The rounding of the evaluations, over the steps' sizes.
        const long double Tolerance = 1024 * Ulp(Largest(Patch));
        for (double TPoint3D::*c : Axes) {
            SCOPED_TRACE(testing::Message() << "trial " << Trial << " at (" << u << ", " << v << ")");
            ASSERT_NEAR(Probe.Pu.*c, D.Du(u, v, h, c), Tolerance);
            ASSERT_NEAR(Probe.Pv.*c, D.Dv(u, v, h, c), Tolerance);
            ASSERT_NEAR(Probe.Puu.*c, D.Duu(u, v, h, c), Tolerance);
            ASSERT_NEAR(Probe.Pvv.*c, D.Dvv(u, v, h, c), Tolerance);
            ASSERT_NEAR(Probe.Puv.*c, D.Duv(u, v, h, c), Tolerance);
        }
    }
}

TEST(Probe, NormalIsAUnitVectorPerpendicularToBothDerivatives)
{
    TRandomPatches Random;
    for (int Trial = 0; Trial < 500; ++Trial) {
        const TPatch Patch = Random.Next();
        const double u = Random.Parameter(), v = Random.Parameter();
        const TProbe Probe = ProbeOf(Patch, u, v);
        ASSERT_TRUE(Probe.Normal.has_value());
        const TPoint3D& N = *Probe.Normal;
        const auto Dot = [](const TPoint3D& A, const TPoint3D& B) {
            return (long double)A.x * B.x + (long double)A.y * B.y + (long double)A.z * B.z;
        };
        ASSERT_NEAR(Dot(N, N), 1.0L, 4 * DBL_EPSILON);
        ASSERT_NEAR(Dot(N, Probe.Pu), 0.0L, 4 * DBL_EPSILON * Length(Probe.Pu));
        ASSERT_NEAR(Dot(N, Probe.Pv), 0.0L, 4 * DBL_EPSILON * Length(Probe.Pv));
        // on the side of Pu x Pv
        const TPoint3D& A = Probe.Pu;
        const TPoint3D& B = Probe.Pv;
        const TPoint3D Cross{A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x};
        ASSERT_GT(Dot(N, Cross), 0);
    }
}

// The patch that is exactly the graph of z = a x^2 + b y^2 over x = X(u) =
// 2u - 1, y = Y(v) = 4v - 2: at each corner the point (X, Y, z), the tangent
// along u (X', 0, 2a X X'), along v (0, Y', 2b Y Y'), and no twist. z is
// quadratic in u plus quadratic in v, which the bicubic patch holds exactly.
TPatch Paraboloid(double a, double b)
{
    TPatch Patch;
    for (int cu = 0; cu < 2; ++cu)
        for (int cv = 0; cv < 2; ++cv) {
            const double X = 2.0 * cu - 1, Y = 4.0 * cv - 2;
            const TCorner Corner{cu, cv};
            Patch(Corner, TRole::Point) = {X, Y, a * X * X + b * Y * Y};
            Patch(Corner, TRole::TangentU) = {2, 0, 2 * a * X * 2};
            Patch(Corner, TRole::TangentV) = {0, 4, 2 * b * Y * 4};
            Patch(Corner, TRole::Twist) = {0, 0, 0};
        }
    return Patch;
}

// The curvatures of the graph z = f(x, y) (Monge's form), with the normal
// pointing up: K = (fxx fyy - fxy^2) / W^2, H = ((1 + fy^2) fxx - 2 fx fy fxy
// + (1 + fx^2) fyy) / (2 W^1.5), where W = 1 + fx^2 + fy^2.
TEST(Probe, CurvaturesOfParaboloidsMatchTheClosedForms)
{
    const struct {
        const char* Name;
        double a, b;
    } Cases[] = {{"bowl", 0.5, 0.25}, {"saddle", 0.5, -0.75}, {"cap", -1, -0.125}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TPatch Patch = Paraboloid(Case.a, Case.b);
        // The apex (0, 0) is at u = v = 1/2: K = 4ab, H = a + b, exactly.
        const TProbe Apex = ProbeOf(Patch, 0.5, 0.5);
        ASSERT_TRUE(Apex.GaussianCurvature && Apex.MeanCurvature);
        EXPECT_EQ(*Apex.GaussianCurvature, 4 * Case.a * Case.b);
        EXPECT_EQ(*Apex.MeanCurvature, Case.a + Case.b);
        EXPECT_TRUE(SameBits(*Apex.Normal, {0, 0, 1}));

        for (int I = 0; I <= 8; ++I)
            for (int J = 0; J <= 8; ++J) {
                const double u = I / 8.0 + (I < 8 ? 0.01 : 0), v = J / 8.0 + (J < 8 ? 0.03 : 0);
                const long double x = 2.0L * u - 1, y = 4.0L * v - 2;
                const long double fx = 2 * Case.a * x, fy = 2 * Case.b * y;
                const long double fxx = 2 * Case.a, fyy = 2 * Case.b;
                const long double W = 1 + fx * fx + fy * fy;
                const long double K = fxx * fyy / (W * W);
                const long double H = ((1 + fy * fy) * fxx + (1 + fx * fx) * fyy) / (2 * std::pow(W, 1.5L));
                const TProbe Probe = ProbeOf(Patch, u, v);
                SCOPED_TRACE(testing::Message() << "at (" << u << ", " << v << ")");
                ASSERT_TRUE(Probe.GaussianCurvature && Probe.MeanCurvature);
                EXPECT_NEAR(*Probe.GaussianCurvature, K, 1e-13 * std::fabs(K));
                EXPECT_NEAR(*Probe.MeanCurvature, H, 1e-13 * (std::fabs(fxx) + std::fabs(fyy)));
            }
    }
}

// A flat patch bends nowhere: in the plane z = 0 with any vectors, at any
// (u, v); and in a tilted plane with small whole-numbered vectors, at
// parameters in quarters, where every product and sum is exact.
TEST(Probe, FlatPatchHasNoCurvature)
{
    TRandomPatches Random;
    TPatch Level = Random.Next();
    for (auto& Row : Level.Table)
        for (TPoint3D& P : Row)
            P.z = 0;
    for (int Trial = 0; Trial < 200; ++Trial) {
        const double u = Random.Parameter(), v = Random.Parameter();
        const TProbe Probe = ProbeOf(Level, u, v);
        SCOPED_TRACE(testing::Message() << "level at (" << u << ", " << v << ")");
        ASSERT_TRUE(Probe.GaussianCurvature && Probe.MeanCurvature);
        EXPECT_EQ(*Probe.GaussianCurvature, 0);
        EXPECT_EQ(*Probe.MeanCurvature, 0);
    }

    std::mt19937_64 Engine(11);
    std::uniform_int_distribution<int> Integer(-30, 30);
    TPatch Tilted;
    for (auto& Row : Tilted.Table)
        for (TPoint3D& P : Row) {
            // a (1, 0, 2) + b (0, 1, -1)
            const double a = Integer(Engine), b = Integer(Engine);
            P = {a, b, 2 * a - b};
        }
    for (int I = 0; I <= 4; ++I)
        for (int J = 0; J <= 4; ++J) {
            const TProbe Probe = ProbeOf(Tilted, I / 4.0, J / 4.0);
            SCOPED_TRACE(testing::Message() << "tilted at (" << I << "/4, " << J << "/4)");
            ASSERT_TRUE(Probe.GaussianCurvature && Probe.MeanCurvature);
            EXPECT_EQ(*Probe.GaussianCurvature, 0);
            EXPECT_EQ(*Probe.MeanCurvature, 0);
        }
}

// Where Pu x Pv is zero the normal and the curvatures are undefined, and
// nothing faults: a vanishing tangent, two parallel tangents, an edge
// collapsed to a point.
TEST(Probe, DegenerateNormalIsUndefinedNotAFault)
{
    TPatch NoTangent = StandardPatch;
    NoTangent({0, 0}, TRole::TangentU) = {0, 0, 0};
    TPatch Parallel = StandardPatch;
    Parallel({0, 0}, TRole::TangentU) = {1, 2, 3};
    Parallel({0, 0}, TRole::TangentV) = {-2, -4, -6};
    TPatch Collapsed = StandardPatch;
    Collapsed({1, 0}, TRole::Point) = Collapsed({0, 0}, TRole::Point);
    for (const TCorner Corner : {TCorner{0, 0}, TCorner{1, 0}}) {
        Collapsed(Corner, TRole::TangentU) = {0, 0, 0};
        Collapsed(Corner, TRole::Twist) = {0, 0, 0};
    }
    const struct {
        const char* Name;
        const TPatch& Patch;
        double u, v;
    } Cases[] = {
        {"vanishing tangent", NoTangent, 0, 0},
        {"parallel tangents", Parallel, 0, 0},
        {"collapsed edge", Collapsed, 0.3, 0},
        {"collapsed edge's end", Collapsed, 1, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TProbe Probe{};
        EXPECT_EQ(FaultOf([&] { Probe = ProbeOf(Case.Patch, Case.u, Case.v); }), "no fault");
        EXPECT_FALSE(Probe.Normal.has_value());
        EXPECT_FALSE(Probe.GaussianCurvature.has_value());
        EXPECT_FALSE(Probe.MeanCurvature.has_value());
        TPoint3D P;
        SurfacePoint(Case.Patch, Case.u, Case.v, P);
        EXPECT_TRUE(SameBits(Probe.Point, P));
        const std::string Text = ProbeJson(Probe);
        const nlohmann::json Document = nlohmann::json::parse(Text);
        EXPECT_TRUE(Document.at("normal").is_null());
        EXPECT_TRUE(Document.at("gaussian_curvature").is_null());
        EXPECT_TRUE(Document.at("mean_curvature").is_null());
    }
}

TEST(Probe, TooLargeFaultsWithOverflow)
{
    TPatch Huge = StandardPatch;
    Huge({0, 0}, TRole::TangentU) = {1.5e308, 0, 0};
    Huge({1, 0}, TRole::Point) = {-1.5e308, 0, 0};
    EXPECT_EQ(FaultOf([&] { ProbeOf(Huge, 0.5, 0.5); }), "Floating point overflow");
}

// ---- The probe as JSON ----

void ExpectVector(const nlohmann::json& Value, const TPoint3D& Want)
{
    ASSERT_TRUE(Value.is_array());
    ASSERT_EQ(Value.size(), 3u);
    EXPECT_TRUE(SameBits({Value[0].get<double>(), Value[1].get<double>(), Value[2].get<double>()}, Want))
        << Value.dump();
}

TEST(ProbeJson, EveryNumberReadsBackToTheSameBits)
{
    TRandomPatches Random;
    for (int Trial = 0; Trial < 50; ++Trial) {
        const TPatch Patch = Trial == 0 ? StandardPatch : Random.Next();
        const TProbe Probe = ProbeOf(Patch, Random.Parameter(), Random.Parameter());
        const nlohmann::json J = nlohmann::json::parse(ProbeJson(Probe));
        SCOPED_TRACE(Trial);
        EXPECT_TRUE(SameBits(J.at("u").get<double>(), Probe.u));
        EXPECT_TRUE(SameBits(J.at("v").get<double>(), Probe.v));
        ExpectVector(J.at("point"), Probe.Point);
        ExpectVector(J.at("pu"), Probe.Pu);
        ExpectVector(J.at("pv"), Probe.Pv);
        ExpectVector(J.at("puu"), Probe.Puu);
        ExpectVector(J.at("puv"), Probe.Puv);
        ExpectVector(J.at("pvv"), Probe.Pvv);
        ExpectVector(J.at("normal"), *Probe.Normal);
        EXPECT_TRUE(SameBits(J.at("gaussian_curvature").get<double>(), *Probe.GaussianCurvature));
        EXPECT_TRUE(SameBits(J.at("mean_curvature").get<double>(), *Probe.MeanCurvature));
        for (const auto& [Key, H] : {std::pair{"hermite_u", Probe.HermiteU}, {"hermite_v", Probe.HermiteV}}) {
            const nlohmann::json& Values = J.at(Key);
            EXPECT_EQ(Values.size(), 4u);
            EXPECT_TRUE(SameBits(Values.at("point_0").get<double>(), H.Point0));
            EXPECT_TRUE(SameBits(Values.at("point_1").get<double>(), H.Point1));
            EXPECT_TRUE(SameBits(Values.at("tangent_0").get<double>(), H.Tangent0));
            EXPECT_TRUE(SameBits(Values.at("tangent_1").get<double>(), H.Tangent1));
        }
        const nlohmann::json& Blend = J.at("blend");
        ASSERT_EQ(Blend.size(), 16u);
        const char* const Corners[4] = {"u0v0", "u1v0", "u0v1", "u1v1"};
        const char* const Roles[4] = {"point", "tangent_u", "tangent_v", "twist"};
        for (int T = 0; T < 16; ++T) {
            EXPECT_EQ(Blend[T].at("corner"), Corners[T / 4]);
            EXPECT_EQ(Blend[T].at("role"), Roles[T % 4]);
            EXPECT_TRUE(SameBits(Blend[T].at("weight").get<double>(), Probe.Blend[T].Weight));
            ExpectVector(Blend[T].at("vector"), Probe.Blend[T].Vector);
            ExpectVector(Blend[T].at("contribution"), Probe.Blend[T].Contribution);
        }
        EXPECT_EQ(J.size(), 14u) << "no key but those above";
    }
}

// The plot's points: at t = 0, 1/4, 1/2, 3/4, 1 the four functions are
// short binary fractions, worked out by hand; on a fine plot every value
// lies within the plot's range, and the points are the probe's own values.
TEST(HermitePlot, PointsWorkedByHand)
{
    const std::vector<THermitePlotPoint> Points = HermitePlotPoints(4);
    const double Want[5][5] = {
        // t, value at 0, value at 1, derivative at 0, derivative at 1
        {0, 1, 0, 0, 0},
        {0.25, 27.0 / 32, 5.0 / 32, 9.0 / 64, -3.0 / 64},
        {0.5, 0.5, 0.5, 0.125, -0.125},
        {0.75, 5.0 / 32, 27.0 / 32, 3.0 / 64, -9.0 / 64},
        {1, 0, 1, 0, 0},
    };
    ASSERT_EQ(Points.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Points[k].t, Want[k][0]);
        EXPECT_EQ(Points[k].Values.Point0, Want[k][1]);
        EXPECT_EQ(Points[k].Values.Point1, Want[k][2]);
        EXPECT_EQ(Points[k].Values.Tangent0, Want[k][3]);
        EXPECT_EQ(Points[k].Values.Tangent1, Want[k][4]);
    }
    for (const THermitePlotPoint& Point : HermitePlotPoints(300)) {
        const THermiteValues Probe = ProbeOf(StandardPatch, Point.t, 0.5).HermiteU;
        for (const auto& [Value, Same] : {std::pair{Point.Values.Point0, Probe.Point0},
                                          std::pair{Point.Values.Point1, Probe.Point1},
                                          std::pair{Point.Values.Tangent0, Probe.Tangent0},
                                          std::pair{Point.Values.Tangent1, Probe.Tangent1}}) {
            EXPECT_GE(Value, HermitePlotLow) << Point.t;
            EXPECT_LE(Value, HermitePlotHigh) << Point.t;
            EXPECT_TRUE(SameBits(Value, Same)) << Point.t;
        }
    }
}

// Numbers as patch files write them: whole numbers without a fraction, the
// rest in the fewest digits that read back.
TEST(ProbeJson, NumbersWrittenAsPatchFilesWriteThem)
{
    const std::string Text = ProbeJson(ProbeOf(StandardPatch, 0, 0.1));
    EXPECT_NE(Text.find("\n  \"u\": 0,\n  \"v\": 0.1,\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\n    {\"corner\": \"u1v0\", \"role\": \"tangent_v\", \"weight\": 0, "
                        "\"vector\": [100, 100, -200], \"contribution\": [0, 0, -0.0]},"),
              std::string::npos)
        << Text;
    EXPECT_EQ(Text.back(), '\n');
}

} // namespace
