// Hidden lines and the filled surface: what the patch hides, against an
// oracle of its own, and how the scene draws it.
//
// The oracle decides visibility a second way. The patch is evaluated from
// its Hermite form with its derivatives; a point is hidden when a point of
// the patch projects onto the same place of the drawing plane nearer the
// viewer. Candidates come from a tessellation of 100 x 100 cells, each solved
// exactly by Newton's method on the patch; the patch's own point (the net's
// point at its parameters) never counts. The direction towards the viewer is
// the unit normal of the drawing plane on the side from which the plane's x
// runs right and y up, by Gram-Schmidt on the axis images.
#include "CoreSupport.h"

#include "core/drawing/Picture.h"
#include "core/drawing/RasterTarget.h"
#include "core/drawing/Scene.h"
#include "core/files/Figure.h"
#include "core/files/PatchFile.h"
#include "core/geometry/Axonometry.h"
#include "core/visibility/Occlusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Real = long double;

struct TVec {
    Real x, y, z;
};
TVec operator+(TVec a, TVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec operator-(TVec a, TVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVec operator*(Real s, TVec a) { return {s * a.x, s * a.y, s * a.z}; }
Real Dot(TVec a, TVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVec Vec(const TPoint3D& P) { return {P.x, P.y, P.z}; }

class TOracle {
public:
    TOracle(const TPatch& Patch, const TAxonometry& Axes, double PixelsPerUnit)
        : Pixels(PixelsPerUnit), Patch(Patch)
    {
        R = {Axes.AxisX.x, Axes.AxisY.x, Axes.AxisZ.x};
        U = {Axes.AxisX.y, Axes.AxisY.y, Axes.AxisZ.y};
        // Gram-Schmidt from the coordinate axis least in the plane.
        const TVec Axes3[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        TVec Best{};
        Real BestLength = -1;
        for (const TVec& E : Axes3) {
            const TVec W = E - Dot(E, R) / Dot(R, R) * R;
            const TVec N = W - Dot(W, U) / Dot(U, U) * U;
            if (Dot(N, N) > BestLength)
                Best = N, BestLength = Dot(N, N);
        }
        K = (1 / std::sqrt(BestLength)) * Best;
        // x right, y up, towards the viewer: a right-handed triple.
        const Real Det = R.x * (U.y * K.z - U.z * K.y) - R.y * (U.x * K.z - U.z * K.x) + R.z * (U.x * K.y - U.y * K.x);
        if (Det < 0)
            K = -1 * K;
        Real Size = 1;
        for (int a = 0; a <= N; ++a)
            for (int b = 0; b <= N; ++b) {
                const TVec P = Point(Real(a) / N, Real(b) / N);
                Grid[a][b] = {Dot(P, R), Dot(P, U), Dot(P, K)};
                Size = std::max({Size, std::fabs(Grid[a][b][0]), std::fabs(Grid[a][b][1]), std::fabs(Grid[a][b][2])});
            }
        Tolerance = Size * 1e-7L;
        Real MaxX = -1e300L, MaxY = -1e300L;
        Left = Bottom = 1e300L;
        for (int a = 0; a <= N; ++a)
            for (int b = 0; b <= N; ++b) {
                Left = std::min(Left, Grid[a][b][0]), MaxX = std::max(MaxX, Grid[a][b][0]);
                Bottom = std::min(Bottom, Grid[a][b][1]), MaxY = std::max(MaxY, Grid[a][b][1]);
            }
        BucketWidth = std::max((MaxX - Left) / B, 1e-30L);
        BucketHeight = std::max((MaxY - Bottom) / B, 1e-30L);
        for (int a = 0; a < N; ++a)
            for (int b = 0; b < N; ++b) {
                const auto &P00 = Grid[a][b], &P10 = Grid[a + 1][b], &P01 = Grid[a][b + 1], &P11 = Grid[a + 1][b + 1];
                const Real MinCX = std::min({P00[0], P10[0], P01[0], P11[0]}), MaxCX = std::max({P00[0], P10[0], P01[0], P11[0]});
                const Real MinCY = std::min({P00[1], P10[1], P01[1], P11[1]}), MaxCY = std::max({P00[1], P10[1], P01[1], P11[1]});
                const Real Slack = (MaxCX - MinCX + MaxCY - MinCY) * 0.05L + Tolerance;
                for (int i = BucketOf(MinCX - Slack, Left, BucketWidth); i <= BucketOf(MaxCX + Slack, Left, BucketWidth); ++i)
                    for (int j = BucketOf(MinCY - Slack, Bottom, BucketHeight); j <= BucketOf(MaxCY + Slack, Bottom, BucketHeight); ++j)
                        Buckets[i][j].push_back({a, b});
            }
    }

    TVec Point(Real u, Real v, TVec* Du = nullptr, TVec* Dv = nullptr) const
    {
        Real Bu[4], Bv[4], Du4[4], Dv4[4];
        Basis(u, Bu, Du4);
        Basis(v, Bv, Dv4);
        TVec P{0, 0, 0}, PU{0, 0, 0}, PV{0, 0, 0};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const TVec C = Vec(Patch.Table[i][j]);
                P = P + (Bu[i] * Bv[j]) * C;
                PU = PU + (Du4[i] * Bv[j]) * C;
                PV = PV + (Bu[i] * Dv4[j]) * C;
            }
        if (Du)
            *Du = PU;
        if (Dv)
            *Dv = PV;
        return P;
    }

    // Whether a point of the patch lies nearer the viewer than P at P's
    // place in the plane; a solution within Radius of Own in the parameter
    // square is P itself.
    bool Hidden(TVec P, const std::array<Real, 2>* Own, Real Radius = 1e-6L) const
    {
        const Real X = Dot(P, R), Y = Dot(P, U), D = Dot(P, K);
        const Real Bx = (X - Left) / BucketWidth, By = (Y - Bottom) / BucketHeight;
        if (!(Bx >= -0.5L && By >= -0.5L && Bx <= B + 0.5L && By <= B + 0.5L))
            return false;
        for (const auto& [a, b] : Buckets[BucketOf(X, Left, BucketWidth)][BucketOf(Y, Bottom, BucketHeight)]) {
                const auto &P00 = Grid[a][b], &P10 = Grid[a + 1][b], &P01 = Grid[a][b + 1], &P11 = Grid[a + 1][b + 1];
                const Real MinX = std::min({P00[0], P10[0], P01[0], P11[0]}), MaxX = std::max({P00[0], P10[0], P01[0], P11[0]});
                const Real MinY = std::min({P00[1], P10[1], P01[1], P11[1]}), MaxY = std::max({P00[1], P10[1], P01[1], P11[1]});
                const Real Slack = (MaxX - MinX + MaxY - MinY) * 0.05L;
                if (X < MinX - Slack || X > MaxX + Slack || Y < MinY - Slack || Y > MaxY + Slack)
                    continue;
                // Newton on the plane coordinates from the cell's centre.
                Real u = (a + 0.5L) / N, v = (b + 0.5L) / N;
                bool Converged = false;
                for (int Step = 0; Step < 30; ++Step) {
                    TVec Su, Sv;
                    const TVec S = Point(u, v, &Su, &Sv);
                    const Real Fx = Dot(S, R) - X, Fy = Dot(S, U) - Y;
                    if (std::fabs(Fx) + std::fabs(Fy) < Tolerance * 1e-3L) {
                        Converged = true;
                        break;
                    }
                    const Real J11 = Dot(Su, R), J12 = Dot(Sv, R), J21 = Dot(Su, U), J22 = Dot(Sv, U);
                    const Real Det = J11 * J22 - J12 * J21;
                    if (Det == 0 || !std::isfinite(double(Det)))
                        break;
                    u -= (J22 * Fx - J12 * Fy) / Det;
                    v -= (J11 * Fy - J21 * Fx) / Det;
                    // Newton may wander from its cell: a root found anywhere
                    // still counts, but not one outside the patch.
                    if (!(u > -0.5L && u < 1.5L && v > -0.5L && v < 1.5L))
                        break;
                }
                if (!Converged || u < -1e-12L || u > 1 + 1e-12L || v < -1e-12L || v > 1 + 1e-12L)
                    continue;
                if (Own && std::hypot(double(u - (*Own)[0]), double(v - (*Own)[1])) < Radius)
                    continue;
                if (Dot(Point(u, v), K) > D + Tolerance)
                    return true;
            }
        return false;
    }

    // Whether the verdict for the patch's point at Own changes within a
    // pixel of it in the picture: the point moved in the plane by half a
    // pixel and by one, eight ways, keeping its depth. The patch around Own
    // that such a move reaches (the parameters within what 1.5 pixels span
    // in the picture, at most 0.05) is the point's own and does not count.
    bool ChangesWithinAPixel(const std::array<Real, 2>& Own, bool Verdict) const
    {
        return ChangesWithinAPixel(Point(Own[0], Own[1]), Own, Verdict);
    }
    // The same for a point P near the patch's point at Own.
    bool ChangesWithinAPixel(TVec P, const std::array<Real, 2>& Own, bool Verdict) const
    {
        TVec Su, Sv;
        Point(Own[0], Own[1], &Su, &Sv);
        const Real a = Dot(Su, R), b = Dot(Sv, R), c = Dot(Su, U), d = Dot(Sv, U);
        // The smaller singular value of the projection's Jacobian.
        const Real S = a * a + b * b + c * c + d * d, Det = std::fabs(a * d - b * c);
        const Real Small = std::sqrt(std::max<Real>(0, S / 2 - std::sqrt(std::max<Real>(0, S * S / 4 - Det * Det))));
        const Real Radius = std::min<Real>(Small > 0 ? 1.5L / (Small * Pixels) : 1, 0.05L);
        for (const Real Reach : {0.5L, 1.0L})
            for (int k = 0; k < 8; ++k) {
                const Real Angle = k * 0.7853981633974483L;
                const TVec Moved = P + (Reach / Pixels) * (std::cos(Angle) * R + std::sin(Angle) * U);
                if (Hidden(Moved, &Own, Radius) != Verdict)
                    return true;
            }
        return false;
    }

    Real PlaneDistance(TVec A, TVec B) const
    {
        return std::hypot(double(Dot(A - B, R)), double(Dot(A - B, U)));
    }

    double Pixels;

private:
    static void Basis(Real t, Real B[4], Real D[4])
    {
        B[0] = t * t * t - 2 * t * t + t, D[0] = 3 * t * t - 4 * t + 1;
        B[1] = 2 * t * t * t - 3 * t * t + 1, D[1] = 6 * t * t - 6 * t;
        B[2] = -2 * t * t * t + 3 * t * t, D[2] = -6 * t * t + 6 * t;
        B[3] = t * t * t - t * t, D[3] = 3 * t * t - 2 * t;
    }
    static int BucketOf(Real At, Real From, Real Width)
    {
        return std::clamp(int(std::floor((At - From) / Width)), 0, B - 1);
    }
    static constexpr int N = 100, B = 40;
    Real Left, Bottom, BucketWidth, BucketHeight;
    std::vector<std::pair<int, int>> Buckets[B][B];
    TPatch Patch;
    TVec R, U, K;
    Real Tolerance;
    std::array<Real, 3> Grid[N + 1][N + 1];
};

struct TViewCase {
    std::string Name;
    TPatch Patch;
    double Alfa, Beta;
};

TPatch ShippedPatch(const std::string& Name)
{
    return ReadPatchFile(std::string(KIVOTEL_PATCHES) + "/" + Name + ".json").Patch;
}

// The shipped patches from several sides, nearly and fully edge-on views,
// and random patches from random sides.
std::vector<TViewCase> ViewCases()
{
    std::vector<TViewCase> Cases;
    for (const char* Name : {"standard", "folded", "twisted", "flat"})
        for (const auto& [Alfa, Beta] : std::vector<std::pair<double, double>>{{20, 30}, {135, 40}, {250, 15}, {300, -35}, {80, 85}})
            Cases.push_back({std::string(Name) + " " + std::to_string(Alfa) + "/" + std::to_string(Beta),
                             ShippedPatch(Name), Alfa, Beta});
    for (const auto& [Alfa, Beta] : std::vector<std::pair<double, double>>{{20, 0.5}, {90, 1}, {180, 0.25}, {10, -0.5}})
        Cases.push_back({"folded nearly edge-on " + std::to_string(Alfa) + "/" + std::to_string(Beta),
                         ShippedPatch("folded"), Alfa, Beta});
    Cases.push_back({"flat edge-on", ShippedPatch("flat"), 30, 1e-9});
    Cases.push_back({"standard nearly edge-on", StandardPatch, 45, 0.2});
    std::mt19937 Random(22);
    std::uniform_real_distribution<double> Corner(-200, 200), Tangent(-700, 700), Twist(-400, 400),
        Alfa(1, 359), Beta(-89, 89);
    for (int n = 0; n < 12; ++n) {
        TPatch Patch;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const bool Du = i == 0 || i == 3, Dv = j == 0 || j == 3;
                auto& Pick = Du && Dv ? Twist : Du || Dv ? Tangent : Corner;
                Patch.Table[i][j] = {Pick(Random), Pick(Random), Pick(Random)};
            }
        const double A = Alfa(Random), B = Beta(Random);
        Cases.push_back({"random " + std::to_string(n), Patch, A, B});
    }
    return Cases;
}

// The cases above and the views of the golden pictures
// (ChosenViewsDrawTheirGoldenPictures) that they leave out.
std::vector<TViewCase> ViewCasesAndGoldenViews()
{
    std::vector<TViewCase> Cases = ViewCases();
    for (const auto& [Alfa, Beta] : std::vector<std::pair<double, double>>{{134, 7}, {78, 61}})
        Cases.push_back({"standard " + std::to_string(Alfa) + "/" + std::to_string(Beta), StandardPatch, Alfa, Beta});
    return Cases;
}

constexpr double PixelsPerUnit = 500.0 / 600.0; // the start-up window's

// Every sample along the net that the occlusion and the oracle disagree on
// lies within a pixel of a change of the oracle's visibility.
TEST(HiddenLines, NetAgreesWithTheOracle)
{
    for (const TViewCase& Case : ViewCasesAndGoldenViews()) {
        TAxonometry Axes;
        Axes.SetAxonometry(Case.Alfa, Case.Beta);
        TOcclusion Occlusion;
        Occlusion.SetPatch(Case.Patch);
        Occlusion.SetView(Axes, PixelsPerUnit);
        ASSERT_TRUE(Occlusion.Ready()) << Case.Name;
        const TOracle Oracle(Case.Patch, Axes, PixelsPerUnit);
        int Samples = 0, HiddenSamples = 0, Disagreements = 0;
        std::vector<TSpan> Spans;
        for (int Family = 0; Family < 2; ++Family)
            for (int Line = 0; Line <= 20; ++Line) {
                // The curve's point at Position steps along it.
                const auto At = [&](Real Position) {
                    Position = std::clamp<Real>(Position, 0, 20);
                    const Real u = Family == 0 ? Line / 20.0L : Position / 20, v = Family == 0 ? Position / 20 : Line / 20.0L;
                    return std::pair{Oracle.Point(u, v), std::array<Real, 2>{u, v}};
                };
                const auto OracleHidden = [&](Real Position) {
                    const auto [P, Own] = At(Position);
                    return Oracle.Hidden(P, &Own);
                };
                for (int Step = 0; Step < 20; ++Step) {
                    Occlusion.NetSpans(Family == 0, Line, Step, Spans);
                    ASSERT_FALSE(Spans.empty());
                    EXPECT_EQ(Spans.front().From, 0);
                    EXPECT_EQ(Spans.back().To, 1);
                    const Real Length = Oracle.PlaneDistance(At(Step).first, At(Step + 1).first) * PixelsPerUnit;
                    for (int m = 0; m < 6; ++m) {
                        const double t = (m + 0.5) / 6;
                        bool Mine = false;
                        for (const TSpan& Span : Spans)
                            if (Span.From <= t && t <= Span.To)
                                Mine = Span.Hidden;
                        const bool Truth = OracleHidden(Step + t);
                        ++Samples;
                        HiddenSamples += Truth;
                        if (Mine == Truth)
                            continue;
                        // Within a pixel of a change of the truth, along the
                        // curve or across it?
                        const Real Pixel = Length > 0 ? 1 / Length : 1;
                        bool NearChange = false;
                        for (int k = -4; k <= 4 && !NearChange; ++k)
                            NearChange = k != 0 && OracleHidden(Step + t + k * Pixel / 4) != Truth;
                        if (!NearChange)
                            NearChange = Oracle.ChangesWithinAPixel(At(Step + t).second, Truth);
                        if (!NearChange && ++Disagreements <= 5)
                            ADD_FAILURE() << Case.Name << ": family " << Family << " line " << Line << " at "
                                          << Step + t << ": drawn as " << (Mine ? "hidden" : "seen") << ", truly "
                                          << (Truth ? "hidden" : "seen");
                    }
                }
            }
        EXPECT_EQ(Disagreements, 0) << Case.Name << " (" << HiddenSamples << " of " << Samples << " hidden)";
    }
}

// Every sample along the eight tangents that the occlusion and the oracle
// disagree on lies within a pixel of a change of the oracle's visibility. A
// tangent's point is hidden by any point of the patch in front of it; only
// its corner, where it touches the patch, does not count.
TEST(HiddenLines, TangentsAgreeWithTheOracle)
{
    int Hidden = 0, Samples = 0;
    for (const TViewCase& Case : ViewCases()) {
        TAxonometry Axes;
        Axes.SetAxonometry(Case.Alfa, Case.Beta);
        TOcclusion Occlusion;
        Occlusion.SetPatch(Case.Patch);
        Occlusion.SetView(Axes, PixelsPerUnit);
        const TOracle Oracle(Case.Patch, Axes, PixelsPerUnit);
        std::vector<TSpan> Spans;
        int Disagreements = 0;
        for (const TCorner Corner : {TCorner{0, 0}, TCorner{0, 1}, TCorner{1, 0}, TCorner{1, 1}})
            for (const TRole Role : {TRole::TangentU, TRole::TangentV}) {
                // From the far end to the corner, the vector on the far side
                // of the corner from the patch.
                const TPoint3D End = Case.Patch(Corner, TRole::Point), Vector = Case.Patch(Corner, Role);
                const double Sign = (Role == TRole::TangentU ? Corner.u : Corner.v) == 1 ? 1 : -1;
                const TPoint3D Start{End.x + Sign * Vector.x, End.y + Sign * Vector.y, End.z + Sign * Vector.z};
                Occlusion.TangentSpans(Corner, Start, End, Spans);
                const std::array<Real, 2> Own{Real(Corner.u), Real(Corner.v)};
                const auto At = [&](Real t) {
                    t = std::clamp<Real>(t, 0, 1);
                    return Vec(Start) + t * (Vec(End) - Vec(Start));
                };
                const Real Length = Oracle.PlaneDistance(Vec(Start), Vec(End)) * PixelsPerUnit;
                const Real Pixel = Length > 0 ? 1 / Length : 1;
                for (int m = 0; m < 60; ++m) {
                    const double t = (m + 0.5) / 60;
                    bool Mine = false;
                    for (const TSpan& Span : Spans)
                        if (Span.From <= t && t <= Span.To)
                            Mine = Span.Hidden;
                    const bool Truth = Oracle.Hidden(At(t), &Own);
                    ++Samples;
                    Hidden += Truth;
                    if (Mine == Truth)
                        continue;
                    bool NearChange = false;
                    for (int k = -4; k <= 4 && !NearChange; ++k)
                        NearChange = k != 0 && Oracle.Hidden(At(t + k * Pixel / 4), &Own) != Truth;
                    if (!NearChange)
                        NearChange = Oracle.ChangesWithinAPixel(At(t), Own, Truth);
                    if (!NearChange && ++Disagreements <= 5)
                        ADD_FAILURE() << Case.Name << ": tangent " << (Role == TRole::TangentU ? "u" : "v") << " at "
                                      << Corner.u << Corner.v << ", " << t << " from its far end: drawn as "
                                      << (Mine ? "hidden" : "seen") << ", truly " << (Truth ? "hidden" : "seen");
                }
            }
        EXPECT_EQ(Disagreements, 0) << Case.Name;
    }
    // The cases show tangents hidden as well as seen.
    EXPECT_GT(Hidden, Samples / 20);
    EXPECT_LT(Hidden, Samples - Samples / 20);
}

// Where the patch lies in one layer, a net point is found seen without a
// look at the cells, and a look stops at the first cell behind the point:
// every span is the same as when every point is tried on every cell near
// it, at the start-up scale and at others, the tangents too.
TEST(HiddenLines, ShortcutsGiveTheSameSpans)
{
    std::vector<TViewCase> Cases = ViewCases();
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> Corner(-300, 300), Tangent(-900, 900), Alfa(0, 360), Beta(-90, 90);
    for (int n = 0; n < 8; ++n) { // patches that fold more, seen from anywhere
        TPatch Patch;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                Patch.Table[i][j] = {(i == 0 || i == 3 || j == 0 || j == 3 ? Tangent : Corner)(Random),
                                     (i == 0 || i == 3 || j == 0 || j == 3 ? Tangent : Corner)(Random),
                                     (i == 0 || i == 3 || j == 0 || j == 3 ? Tangent : Corner)(Random)};
        Cases.push_back({"folding " + std::to_string(n), Patch, Alfa(Random), Beta(Random)});
    }
    int Segments = 0, Hidden = 0;
    for (const TViewCase& Case : Cases)
        for (const double Pixels : {PixelsPerUnit, 1920.0 / 600, 0.3}) {
            TAxonometry Axes;
            Axes.SetAxonometry(Case.Alfa, Case.Beta);
            TOcclusion Quick, Thorough;
            Thorough.SetShortcuts(false);
            for (TOcclusion* Occlusion : {&Quick, &Thorough}) {
                Occlusion->SetPatch(Case.Patch);
                Occlusion->SetView(Axes, Pixels);
            }
            std::vector<TSpan> A, B;
            const auto Same = [&](const std::string& Where) {
                ASSERT_EQ(A.size(), B.size()) << Case.Name << " at " << Pixels << ": " << Where;
                for (std::size_t k = 0; k < A.size(); ++k) {
                    EXPECT_EQ(A[k].From, B[k].From) << Case.Name << ": " << Where;
                    EXPECT_EQ(A[k].To, B[k].To) << Case.Name << ": " << Where;
                    EXPECT_EQ(A[k].Hidden, B[k].Hidden) << Case.Name << ": " << Where;
                    Hidden += A[k].Hidden;
                }
            };
            for (int Family = 0; Family < 2; ++Family)
                for (int Line = 0; Line <= 20; ++Line)
                    for (int Step = 0; Step < 20; ++Step) {
                        Quick.NetSpans(Family == 0, Line, Step, A);
                        Thorough.NetSpans(Family == 0, Line, Step, B);
                        ++Segments;
                        Same("family " + std::to_string(Family) + " line " + std::to_string(Line) + " step "
                             + std::to_string(Step));
                        if (HasFatalFailure())
                            return;
                    }
            for (const TCorner Corner : {TCorner{0, 0}, TCorner{0, 1}, TCorner{1, 0}, TCorner{1, 1}})
                for (const TRole Role : {TRole::TangentU, TRole::TangentV}) {
                    const TPoint3D End = Case.Patch(Corner, TRole::Point), Vector = Case.Patch(Corner, Role);
                    const TPoint3D Start{End.x - Vector.x, End.y - Vector.y, End.z - Vector.z};
                    Quick.TangentSpans(Corner, Start, End, A);
                    Thorough.TangentSpans(Corner, Start, End, B);
                    Same("a tangent");
                    if (HasFatalFailure())
                        return;
                }
        }
    // Hidden parts were there to find.
    EXPECT_GT(Hidden, Segments / 20);
}

// ---- Exact answers ----
//
// Patches built in a view's own frame, so that every answer is known: what
// lies behind a sheet of the patch, where the sheet covers it, is hidden,
// and nothing else. The points asked about lie on the tessellation's cell
// edges and corners and on the buckets' edges, the first row and column
// included; no disagreement is forgiven.

// E1 and E2 project onto the drawing plane's unit x and y; K, towards the
// viewer, projects to nothing.
struct TFrame {
    TVec E1, E2, K;
};

TFrame FrameOf(const TAxonometry& Axes)
{
    const TVec R{Axes.AxisX.x, Axes.AxisY.x, Axes.AxisZ.x}, U{Axes.AxisX.y, Axes.AxisY.y, Axes.AxisZ.y};
    // The projection's pseudo-inverse, and the cross product of its rows.
    const Real a = Dot(R, R), b = Dot(R, U), d = Dot(U, U), Det = a * d - b * b;
    const TVec N{R.y * U.z - R.z * U.y, R.z * U.x - R.x * U.z, R.x * U.y - R.y * U.x};
    return {(d / Det) * R - (b / Det) * U, (a / Det) * U - (b / Det) * R, (1 / std::sqrt(Dot(N, N))) * N};
}

// A cubic by its Hermite data in the table's index order: the derivative at
// 0, the value at 0, the value at 1, the derivative at 1.
using THermite = std::array<Real, 4>;
constexpr THermite One{0, 1, 1, 0}; // 1
THermite Rising(Real Length) { return {Length, 0, Length, Length}; } // Length t

// The patch that is the sum of the terms f(u) g(v) W.
struct TTerm {
    THermite F, G;
    TVec W;
};
TPatch PatchOf(const std::vector<TTerm>& Terms)
{
    TPatch Patch{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            TVec Sum{0, 0, 0};
            for (const TTerm& Term : Terms)
                Sum = Sum + (Term.F[i] * Term.G[j]) * Term.W;
            Patch.Table[i][j] = {double(Sum.x), double(Sum.y), double(Sum.z)};
        }
    return Patch;
}

const std::pair<double, double> ExactViews[] = {{20, 30}, {134, 7}, {78, 61}, {300, 45}};

// A segment so long that its probes are capped (zoomed far in) is probed
// only where the picture shows it: with the whole of the patch shown, its
// spans are those of an occlusion that knows nothing of the picture; with a
// part of the plane far from the patch shown, every such segment is one
// seen span, found without a look at the cells.
TEST(HiddenLines, LongSegmentsAreProbedWhereTheyAreShown)
{
    const TPatch Patch = ShippedPatch("folded");
    TAxonometry Axes;
    Axes.SetAxonometry(20, 30);
    const double Pixels = 2000; // every net segment more than 4 units long is capped
    TOcclusion Whole, AllShown, NoneShown;
    for (TOcclusion* Occlusion : {&Whole, &AllShown, &NoneShown}) {
        Occlusion->SetPatch(Patch);
        Occlusion->SetView(Axes, Pixels);
    }
    AllShown.SetShown(-1e4, 1e4, -1e4, 1e4);
    NoneShown.SetShown(5e3, 6e3, 5e3, 6e3);
    std::vector<TSpan> A, B, C;
    int Cleared = 0, HiddenSpans = 0;
    for (int Family = 0; Family < 2; ++Family)
        for (int Line = 0; Line <= 20; ++Line)
            for (int Step = 0; Step < 20; ++Step) {
                Whole.NetSpans(Family == 0, Line, Step, A);
                AllShown.NetSpans(Family == 0, Line, Step, B);
                NoneShown.NetSpans(Family == 0, Line, Step, C);
                const std::string Where = "family " + std::to_string(Family) + " line " + std::to_string(Line)
                                          + " step " + std::to_string(Step);
                ASSERT_EQ(A.size(), B.size()) << Where;
                for (std::size_t k = 0; k < A.size(); ++k) {
                    EXPECT_EQ(A[k].From, B[k].From) << Where;
                    EXPECT_EQ(A[k].To, B[k].To) << Where;
                    EXPECT_EQ(A[k].Hidden, B[k].Hidden) << Where;
                    HiddenSpans += A[k].Hidden;
                }
                const bool SomeHidden = std::any_of(A.begin(), A.end(), [](const TSpan& Span) { return Span.Hidden; });
                if (SomeHidden && C.size() == 1 && !C[0].Hidden) {
                    ++Cleared;
                } else if (SomeHidden) {
                    ADD_FAILURE() << Where << ": a part hidden far from what is shown was looked at";
                }
            }
    EXPECT_GT(HiddenSpans, 20) << "the fold hides nothing at this view";
    EXPECT_GT(Cleared, 10);
}


// A patch folded over itself across one parameter, s, at its crest s0: the
// picture is 1600 (s - s0)^2 across and 300 t up (t the other parameter), so
// that the points at s and 2 s0 - s meet in the picture, and the depth rises
// with s, or falls, 2.5 units a cell. A point on the far side of the crest
// is hidden where the other side reaches over it; the rest is seen. The
// crest lies on the middle net curve, or three quarters of a cell beside it
// either way, where the cells that hide that curve are the ones just beside
// its own. The tessellation folds at the vertex nearest the crest and is
// monotone on either side of it, so the answers hold for it as for the
// patch. The net points asked about are at every eighth of a step (the
// cells' corners and the middles of their sides), all but those on the
// outline, at the fold's vertex, and those whose partner 2 s0 - s lies within
// two cells of the outline.
TEST(ExactHiding, NetBehindAFoldIsHiddenAndNothingElse)
{
    for (const auto& [Alfa, Beta] : ExactViews)
        for (const int Crest320 : {160, 163, 157}) // s0 in 320ths: 40, 40.75 or 39.25 cells
            for (const bool FoldInU : {true, false})
                for (const int Rise : {1, -1}) {
                    const int FoldVertex = 2 * ((Crest320 + 2) / 4); // the vertex nearest the crest, in 160ths
                    const Real s0 = Crest320 / 320.0L;
                    TAxonometry Axes;
                    Axes.SetAxonometry(Alfa, Beta);
                    const TFrame Frame = FrameOf(Axes);
                    const THermite Fold{-3200 * s0, 1600 * s0 * s0, 1600 * (1 - s0) * (1 - s0), 3200 * (1 - s0)};
                    const THermite Depth{200, -100, 100, 200};
                    const TPatch Patch = FoldInU ? PatchOf({{Fold, One, Frame.E1}, {One, Rising(300), Frame.E2},
                                                            {Depth, One, Real(Rise) * Frame.K}})
                                                 : PatchOf({{One, Fold, Frame.E1}, {Rising(300), One, Frame.E2},
                                                            {One, Depth, Real(Rise) * Frame.K}});
                    const std::string Name = std::to_string(Alfa) + "/" + std::to_string(Beta) + ", "
                                             + (FoldInU ? "u" : "v") + " folded at " + std::to_string(Crest320)
                                             + "/320, depth " + (Rise > 0 ? "rising" : "falling");
                    // Whether the net point at Line and Position (in eighths) of a
                    // family is hidden: +1 hidden, -1 seen, 0 not asked.
                    const auto Known = [&](bool ConstantU, int Line, int Eighths) {
                        const int s = ConstantU == FoldInU ? Line * 8 : Eighths, t = ConstantU == FoldInU ? Eighths : Line * 8;
                        if (s <= 0 || s >= 160 || t <= 0 || t >= 160 || s == FoldVertex)
                            return 0;
                        const bool Back = Rise > 0 ? 2 * s < Crest320 : 2 * s > Crest320;
                        if (!Back)
                            return -1;
                        const int Partner2 = 2 * Crest320 - 2 * s; // 2 s0 - s in 320ths
                        if (Partner2 < -8 || Partner2 > 328)
                            return -1;
                        return Partner2 <= 8 || Partner2 >= 312 ? 0 : 1;
                    };
                    for (const bool Shortcuts : {true, false}) {
                        TOcclusion Occlusion;
                        Occlusion.SetShortcuts(Shortcuts);
                        Occlusion.SetPatch(Patch);
                        Occlusion.SetView(Axes, PixelsPerUnit);
                        ASSERT_TRUE(Occlusion.Ready()) << Name;
                        int Wrong = 0, Asked = 0, Hidden = 0;
                        std::vector<TSpan> Spans;
                        for (const bool ConstantU : {true, false})
                            for (int Line = 0; Line <= 20; ++Line) {
                                for (int Eighths = 0; Eighths <= 160; ++Eighths) {
                                    const int Answer = Known(ConstantU, Line, Eighths);
                                    if (Answer == 0)
                                        continue;
                                    const bool Mine = Occlusion.NetPointHidden(ConstantU, Line, Eighths / 8.0);
                                    ++Asked;
                                    Hidden += Mine;
                                    if (Mine != (Answer > 0) && ++Wrong <= 5)
                                        ADD_FAILURE() << Name << (Shortcuts ? "" : ", every cell tried")
                                                      << ": the curve of constant " << (ConstantU ? "u " : "v ") << Line
                                                      << " at " << Eighths / 8.0 << " drawn as " << (Mine ? "hidden" : "seen");
                                }
                                // A segment all of whose points have one answer
                                // (its ends and middle alike) is one span.
                                for (int Step = 0; Step < 20; ++Step) {
                                    const int Answer = Known(ConstantU, Line, Step * 8 + 4);
                                    if (Answer == 0 || Known(ConstantU, Line, Step * 8) != Answer
                                        || Known(ConstantU, Line, Step * 8 + 8) != Answer)
                                        continue;
                                    Occlusion.NetSpans(ConstantU, Line, Step, Spans);
                                    const std::string Where = Name + ": " + (ConstantU ? "u " : "v ") + std::to_string(Line)
                                                              + " step " + std::to_string(Step);
                                    ASSERT_EQ(Spans.size(), 1u) << Where;
                                    EXPECT_EQ(Spans[0].Hidden, Answer > 0) << Where;
                                }
                            }
                        EXPECT_EQ(Wrong, 0) << Name;
                        EXPECT_GT(Hidden, Asked / 3) << Name;
                    }
                }
}

// A flat square patch seen from the front: a point behind it where it
// covers it is hidden, one before it is seen. The points lie on the cell
// corners and on the middles of the cells' sides and diagonals, on the
// buckets' edges, and in the first bucket row and column, each a unit
// behind the patch or before it. A tangent's point counts as one.
TEST(ExactHiding, BehindAFlatPatchIsHiddenOnCellAndBucketEdges)
{
    std::vector<Real> Places; // of the parameter square's inside, each way
    for (int k = 1; k < 160; ++k)
        Places.push_back(k / 160.0L);  // cell corners and the cells' middles
    for (int r = 1; r < 48; ++r)
        Places.push_back(r / 48.0L);   // bucket edges
    for (const Real Near : {1 / 96.0L, 1 / 200.0L, 1e-6L})
        Places.push_back(Near);        // the first bucket row and column
    for (const auto& [Alfa, Beta] : ExactViews) {
        TAxonometry Axes;
        Axes.SetAxonometry(Alfa, Beta);
        const TFrame Frame = FrameOf(Axes);
        const TVec Origin = Real(-150) * Frame.E1 + Real(-150) * Frame.E2;
        const TPatch Patch
            = PatchOf({{One, One, Origin}, {Rising(300), One, Frame.E1}, {One, Rising(300), Frame.E2}});
        const std::string Name = std::to_string(Alfa) + "/" + std::to_string(Beta);
        TOcclusion Occlusion;
        Occlusion.SetPatch(Patch);
        Occlusion.SetView(Axes, PixelsPerUnit);
        ASSERT_TRUE(Occlusion.Ready()) << Name;
        int Wrong = 0;
        for (const Real u : Places)
            for (const Real v : Places) {
                // Away from the far corner, where the tangent touches the patch.
                if (u > 0.9L && v > 0.9L)
                    continue;
                // The point on the patch, then a diagonal's middle beside it.
                for (const Real Across : {0.0L, 1 / 160.0L}) {
                    const Real uu = u + Across, vv = v + Across;
                    if (uu >= 1 || vv >= 1)
                        continue;
                    for (const Real Off : {-1.0L, 1.0L}) {
                        const TVec P = Origin + (300 * uu) * Frame.E1 + (300 * vv) * Frame.E2 + Off * Frame.K;
                        const bool Mine = Occlusion.TangentPointHidden({1, 1}, {double(P.x), double(P.y), double(P.z)});
                        if (Mine != (Off < 0) && ++Wrong <= 5)
                            ADD_FAILURE() << Name << ": the point at " << double(uu) << ", " << double(vv) << ", "
                                          << (Off < 0 ? "behind" : "before") << " the patch, drawn as "
                                          << (Mine ? "hidden" : "seen");
                    }
                }
            }
        EXPECT_EQ(Wrong, 0) << Name;
    }
}

// A pick on the patch (TOcclusion::FrontAt, the probe's click) finds a point
// of the patch whose image is the place picked, within a pixel, and which
// the oracle sees: nothing of the patch lies in front of it, unless its
// verdict changes within a pixel. Samples of the folded patch where a
// second layer lies behind the point picked show the pick takes the front
// one where the patch folds.
TEST(ProbePick, FindsThePointTheOracleSeesInFront)
{
    std::vector<TViewCase> Cases;
    for (const auto& [Name, Alfa, Beta] : std::vector<std::tuple<const char*, double, double>>{
             {"folded", 20, 30}, {"folded", 250, 15}, {"folded", 135, 40}, {"folded", 300, -35},
             {"standard", 20, 30}, {"twisted", 135, 40}})
        Cases.push_back({std::string(Name) + " " + std::to_string(Alfa) + "/" + std::to_string(Beta),
                         ShippedPatch(Name), Alfa, Beta});
    for (const TViewCase& Case : ViewCases())
        if (Case.Name.rfind("random", 0) == 0)
            Cases.push_back(Case);
    int FoldedLayered = 0;
    for (const TViewCase& Case : Cases) {
        TAxonometry Axes;
        Axes.SetAxonometry(Case.Alfa, Case.Beta);
        TOcclusion Occlusion;
        Occlusion.SetPatch(Case.Patch);
        Occlusion.SetView(Axes, PixelsPerUnit, true, false);
        ASSERT_TRUE(Occlusion.Ready()) << Case.Name;
        const TOracle Oracle(Case.Patch, Axes, PixelsPerUnit);
        const TVec R{Axes.AxisX.x, Axes.AxisY.x, Axes.AxisZ.x}, U{Axes.AxisX.y, Axes.AxisY.y, Axes.AxisZ.y};
        // Towards the viewer: x right, y up, K a right-handed triple.
        const TVec Cross{R.y * U.z - R.z * U.y, R.z * U.x - R.x * U.z, R.x * U.y - R.y * U.x};
        const TVec K = (1 / std::sqrt(Dot(Cross, Cross))) * Cross;
        Real Left = 1e300L, Right = -1e300L, Bottom = 1e300L, Top = -1e300L;
        for (int a = 0; a <= 50; ++a)
            for (int b = 0; b <= 50; ++b) {
                const TVec P = Oracle.Point(a / 50.0L, b / 50.0L);
                Left = std::min(Left, Dot(P, R)), Right = std::max(Right, Dot(P, R));
                Bottom = std::min(Bottom, Dot(P, U)), Top = std::max(Top, Dot(P, U));
            }
        int Picked = 0, Wrong = 0, Layered = 0;
        constexpr int Samples = 70;
        for (int i = 0; i <= Samples; ++i)
            for (int j = 0; j <= Samples; ++j) {
                const double X = double(Left + (Right - Left) * i / Samples);
                const double Y = double(Bottom + (Top - Bottom) * j / Samples);
                double u = -1, v = -1;
                if (!Occlusion.FrontAt(X, Y, u, v))
                    continue;
                ++Picked;
                ASSERT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << Case.Name;
                const TVec P = Oracle.Point(u, v);
                const std::array<Real, 2> Own{u, v};
                const Real Off = std::hypot(double(Dot(P, R) - X), double(Dot(P, U) - Y)) * PixelsPerUnit;
                const bool Hidden = Oracle.Hidden(P, &Own);
                if ((Off > 1 || Hidden) && !Oracle.ChangesWithinAPixel(Own, Hidden)) {
                    ++Wrong;
                    ADD_FAILURE() << Case.Name << ": picked (" << u << ", " << v << ") at (" << X << ", " << Y
                                  << "), " << double(Off) << " pixels off, " << (Hidden ? "hidden" : "seen");
                }
                // Another layer at this place: the oracle finds a point of
                // the patch in front of one far behind the point picked.
                Layered += !Hidden && Oracle.Hidden(P - 1e4L * K, &Own);
            }
        EXPECT_GT(Picked, Samples * Samples / 8) << Case.Name;
        if (Case.Name.rfind("folded", 0) == 0)
            FoldedLayered += Layered;
        if (Wrong > 5)
            break;
    }
    EXPECT_GT(FoldedLayered, 100);
}

// Off the patch, and with nothing worked out, nothing is picked.
TEST(ProbePick, NothingOffThePatch)
{
    TAxonometry Axes;
    Axes.SetAxonometry(20, 30);
    TOcclusion Occlusion;
    double u, v;
    EXPECT_FALSE(Occlusion.FrontAt(0, 0, u, v));
    Occlusion.SetPatch(StandardPatch);
    Occlusion.SetView(Axes, PixelsPerUnit, true, false);
    EXPECT_TRUE(Occlusion.FrontAt(0, 0, u, v));
    EXPECT_FALSE(Occlusion.FrontAt(1000, 0, u, v));
    EXPECT_FALSE(Occlusion.FrontAt(0, -1000, u, v));
}

} // namespace

namespace {

// ---- The pictures the scene draws ----

TFigure FigureOf(const TPatch& Patch, TLook Look, double Alfa = 20, double Beta = 30)
{
    TFigure Figure;
    Figure.Patch = {Patch, {}};
    Figure.Look = Look;
    Figure.View.Alfa = Alfa;
    Figure.View.Beta = Beta;
    return Figure;
}

std::unique_ptr<TPicture> Drawn(const TFigure& Figure)
{
    auto Picture = std::make_unique<TPicture>();
    DrawFigure(Picture->Scene, Figure);
    return Picture;
}

// Every pixel of Part that is not the background has its colour in Whole.
int PixelsNotIn(const TRaster& Part, const TRaster& Whole, TColour Background = {255, 255, 255})
{
    int Missing = 0;
    for (int Y = 0; Y < Part.Height(); ++Y)
        for (int X = 0; X < Part.Width(); ++X)
            if (Part.Pixel(X, Y) != Background && Part.Pixel(X, Y) != Whole.Pixel(X, Y))
                ++Missing;
    return Missing;
}

struct TPictureCase {
    const char* Patch;
    double Alfa, Beta;
};
const TPictureCase PictureCases[] = {
    {"folded", 20, 30}, {"folded", 250, 15}, {"standard", 20, 30}, {"twisted", 135, 40}, {"standard", 300, -35}};

// The classic look draws the classic picture; smooth lines are the render
// layer's, so the core's raster is the classic one with them too.
TEST(ReadablePictures, TheClassicLookIsTheClassicPicture)
{
    for (const TPictureCase& Case : PictureCases) {
        const TPatch Patch = ShippedPatch(Case.Patch);
        TPicture Classic;
        Classic.Draw({Case.Alfa, Case.Beta, -300, 300, -300}, Patch);
        for (const bool Smooth : {false, true})
            EXPECT_TRUE(Drawn(FigureOf(Patch, {THiddenLines::Show, TSurfaceFill::None, Smooth}, Case.Alfa, Case.Beta))->Raster
                        == Classic.Raster)
                << Case.Patch;
    }
}

// Chosen views with hidden lines, drawn to the pixel as in their golden
// pictures (tests/data/hidden_*.png). In the nearly edge-on and the steep
// view of the standard patch, lines are hidden just beside the cells around
// a net point and in the buckets' first row, where the oracle forgives a
// pixel. Each picture was checked against the oracle (NetAgreesWithTheOracle
// has the same views) before it was kept. A picture that differs is written
// beside the test, as drawn_ and its name, to be looked at.
TEST(ReadablePictures, ChosenViewsDrawTheirGoldenPictures)
{
    const struct {
        const char* File;
        const char* Patch;
        double Alfa, Beta;
        TLook Look;
    } Cases[] = {
        {"hidden_standard_134_7_remove.png", "standard", 134, 7, {THiddenLines::Remove, TSurfaceFill::None, false}},
        {"hidden_standard_78_61_remove.png", "standard", 78, 61, {THiddenLines::Remove, TSurfaceFill::None, false}},
        {"hidden_folded_20_30_dim.png", "folded", 20, 30, {THiddenLines::Dim, TSurfaceFill::None, false}},
        {"hidden_twisted_250_15_dim_shaded.png", "twisted", 250, 15, {THiddenLines::Dim, TSurfaceFill::Shaded, false}},
    };
    for (const auto& Case : Cases)
        EXPECT_TRUE(IsGoldenPicture(
            Drawn(FigureOf(ShippedPatch(Case.Patch), Case.Look, Case.Alfa, Case.Beta))->Raster, Case.File));
}

// With nothing hidden (a flat patch seen from above) the parted drawing
// draws the classic picture to the pixel.
TEST(ReadablePictures, NothingHiddenDrawsTheClassicPicture)
{
    const TPatch Flat = ShippedPatch("flat");
    TPicture Classic;
    Classic.Draw(Startup::View, Flat);
    for (const THiddenLines Hidden : {THiddenLines::Dim, THiddenLines::Remove})
        EXPECT_TRUE(Drawn(FigureOf(Flat, {Hidden, TSurfaceFill::None, false}))->Raster == Classic.Raster);
}

// The lines are drawn over the surface as they are drawn without it; what
// Remove draws, Dim draws too, and more: the hidden parts, lighter. Where
// the patch folds over itself, Remove leaves out part of the classic net,
// and the shaded surface shows both of its sides.
TEST(ReadablePictures, LinesOverTheSurfaceAndHiddenPartsDimmedOrRemoved)
{
    for (const TPictureCase& Case : PictureCases) {
        const TPatch Patch = ShippedPatch(Case.Patch);
        const auto Classic = Drawn(FigureOf(Patch, {}, Case.Alfa, Case.Beta));
        const auto Shaded = Drawn(FigureOf(Patch, {THiddenLines::Show, TSurfaceFill::Shaded, false}, Case.Alfa, Case.Beta));
        const auto Dim = Drawn(FigureOf(Patch, {THiddenLines::Dim, TSurfaceFill::None, false}, Case.Alfa, Case.Beta));
        const auto Remove = Drawn(FigureOf(Patch, {THiddenLines::Remove, TSurfaceFill::None, false}, Case.Alfa, Case.Beta));
        const auto Both = Drawn(FigureOf(Patch, {THiddenLines::Remove, TSurfaceFill::Shaded, false}, Case.Alfa, Case.Beta));
        EXPECT_EQ(PixelsNotIn(Classic->Raster, Shaded->Raster), 0) << Case.Patch;
        EXPECT_EQ(PixelsNotIn(Remove->Raster, Dim->Raster), 0) << Case.Patch;
        EXPECT_EQ(PixelsNotIn(Remove->Raster, Both->Raster), 0) << Case.Patch;
        const int ClassicNet = PixelsOf(Classic->Raster, DefaultPalette.Net);
        const int RemovedNet = PixelsOf(Remove->Raster, DefaultPalette.Net);
        EXPECT_LT(RemovedNet, std::string(Case.Patch) == "folded" && Case.Alfa == 20 ? ClassicNet * 8 / 10 : ClassicNet) << Case.Patch;
        EXPECT_GT(RemovedNet, ClassicNet / 4) << Case.Patch;
        EXPECT_GT(PixelsOf(Dim->Raster, Lightened(DefaultPalette.Net, DefaultPalette.Background)), 10) << Case.Patch;
        EXPECT_EQ(PixelsOf(Remove->Raster, Lightened(DefaultPalette.Net, DefaultPalette.Background)), 0) << Case.Patch;
    }
    // Both sides of the folded patch face the viewer somewhere, in their tints.
    const auto Folded = Drawn(FigureOf(ShippedPatch("folded"), {THiddenLines::Remove, TSurfaceFill::Shaded, false}));
    int Front = 0, Back = 0;
    const TOcclusion& Seen = [&]() -> const TOcclusion& {
        static TPicture Picture;
        Picture.Scene.Look = {THiddenLines::Remove, TSurfaceFill::Shaded, false};
        Picture.Draw(Startup::View, ShippedPatch("folded"));
        return Picture.Scene.Occlusion();
    }();
    for (const TFacet& Facet : Seen.Facets()) {
        const TColour Tint = Lit(Facet.Front ? DefaultPalette.FrontSide : DefaultPalette.BackSide, Facet.Facing);
        (Facet.Front ? Front : Back) += PixelsOf(Folded->Raster, Tint) > 0;
    }
    EXPECT_GT(Front, 10);
    EXPECT_GT(Back, 10);
}

// The tints of the two sides stay apart in both palettes, lit alike, and
// apart from the net.
TEST(ReadablePictures, SideTintsStayApart)
{
    for (const TPalette* Palette : {&DefaultPalette, &SafePalette})
        for (const double Facing : {0.0, 0.5, 1.0}) {
            const TColour Front = Lit(Palette->FrontSide, Facing), Back = Lit(Palette->BackSide, Facing);
            const auto Luma = [](TColour C) { return 0.299 * C.Red + 0.587 * C.Green + 0.114 * C.Blue; };
            // Apart in colour: the blue channel against red and green.
            const double FrontBlueness = Front.Blue - (Front.Red + Front.Green) / 2.0;
            const double BackBlueness = Back.Blue - (Back.Red + Back.Green) / 2.0;
            EXPECT_GT(BackBlueness - FrontBlueness, 40) << PaletteName(*Palette) << " " << Facing;
            // The net stays darker than either side.
            EXPECT_LT(Luma(Palette->Net) + 30, std::min(Luma(Front), Luma(Back))) << PaletteName(*Palette);
        }
}

// A filled polygon covers the pixels whose centres it covers: every pixel
// centre clearly inside is filled, every one clearly outside is not.
TEST(ReadablePictures, FilledPolygonsCoverThePixelCentresInside)
{
    TRaster Raster;
    Raster.SetImageSize(60, 50);
    TRasterTarget Target(Raster);
    TWorldWindow Window;
    Window.SetWindow(0, 60, 0, 50, 60, 50); // a unit a pixel; row = 50 - y
    Target.SetWindow(Window);
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> X(-10, 70), Y(-10, 60);
    for (int n = 0; n < 200; ++n) {
        Target.Clear({255, 255, 255});
        const TPoint2D P[3] = {{X(Random), Y(Random)}, {X(Random), Y(Random)}, {X(Random), Y(Random)}};
        Target.FillPolygon(P, 3, {0, 0, 0});
        for (int Row = 0; Row < 50; ++Row)
            for (int Column = 0; Column < 60; ++Column) {
                // The centre in the plane, and its signed distances to the edges.
                const double x = Column, y = 50 - Row;
                double Least = HUGE_VAL, Most = -HUGE_VAL;
                const double Area = (P[1].x - P[0].x) * (P[2].y - P[0].y) - (P[1].y - P[0].y) * (P[2].x - P[0].x);
                for (int k = 0; k < 3; ++k) {
                    const TPoint2D A = P[k], B = P[(k + 1) % 3];
                    const double Side = ((B.x - A.x) * (y - A.y) - (B.y - A.y) * (x - A.x)) / std::hypot(B.x - A.x, B.y - A.y);
                    const double Inward = Area > 0 ? Side : -Side;
                    Least = std::min(Least, Inward);
                    Most = std::max(Most, Inward);
                }
                const bool Filled = Raster.Pixel(Column, Row) == TColour{0, 0, 0};
                if (Least > 1e-6) {
                    ASSERT_TRUE(Filled) << n << ": " << Column << ", " << Row;
                } else if (Least < -1e-6) {
                    ASSERT_FALSE(Filled) << n << ": " << Column << ", " << Row;
                }
            }
    }
}

// Patches at the edges of the reals: a picture with hidden lines and the
// surface either draws or stops with one of the three faults, as the classic
// one does, and the occlusion never works with numbers that are not finite.
TEST(ReadablePictures, HugePatchesDrawOrFault)
{
    for (const double Size : {1e150, 1e200, 1e300, 1.7e308}) {
        TPatch Patch = StandardPatch;
        Patch.Table[1][1] = {Size, -Size, Size};
        Patch.Table[0][1] = {Size, Size, -Size};
        for (const TLook Look : {TLook{THiddenLines::Remove, TSurfaceFill::Shaded, false},
                                 TLook{THiddenLines::Dim, TSurfaceFill::None, false}}) {
            const std::string Fault = FaultOf([&] { Drawn(FigureOf(Patch, Look)); });
            EXPECT_TRUE(Fault == "no fault" || Fault == FloatFault::Overflow || Fault == FloatFault::InvalidOp
                        || Fault == FloatFault::ZeroDivide)
                << Size << ": " << Fault;
        }
    }
}

// Patches collapsed to a point or to a line, or nearly: they cover nothing,
// so nothing of them is hidden, whatever the view and the scale, whether
// the numbers are ordinary, tiny or huge, and whether the line runs across
// the view or along it (where its points, rounded, scatter around one place
// of the picture). Drawn with hidden lines dimmed or removed, such a patch
// gives the classic picture, or the fault the classic one gives.
TPatch CollapsedPatch(TPoint3D At, TPoint3D Way)
{
    // Everything on the line At + s Way: the corners at s = 0, 1, 2 and 3,
    // the tangents and the twists multiples of Way, folding the patch onto
    // the line again and again.
    TPatch Patch{};
    const double Along[4][4] = {{0.3, 1.5, -2, 0.7}, {-1, 0, 2, 4}, {2.5, 1, 3, -1.5}, {-0.2, -3, 0.5, 0.1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool Point = (i == 1 || i == 2) && (j == 1 || j == 2);
            Patch.Table[i][j] = {(Point ? At.x : 0) + Along[i][j] * Way.x, (Point ? At.y : 0) + Along[i][j] * Way.y,
                                 (Point ? At.z : 0) + Along[i][j] * Way.z};
        }
    return Patch;
}

TEST(ReadablePictures, CollapsedPatchesHideNothing)
{
    const std::pair<double, double> Views[] = {{20, 30}, {134, 7}, {78, 61}, {1, 89}, {359, 1}};
    const double Tiny = 4.9406564584124654e-324;
    const struct {
        std::string Name;
        TPoint3D At, Way;
        bool AlongTheView; // Way is turned into the view's direction, its length kept
    } Cases[] = {
        {"a point", {40, -25, 60}, {0, 0, 0}, false},
        {"the origin", {0, 0, 0}, {0, 0, 0}, false},
        {"a point far out", {1e29, -3e28, 7e29}, {0, 0, 0}, false},
        {"a point beyond every picture", {1e200, -1e200, 1e200}, {0, 0, 0}, false},
        {"a point of tiny numbers", {Tiny, -Tiny, 3 * Tiny}, {0, 0, 0}, false},
        {"nearly a point", {-150, 150, 0}, {1e-9, -2e-9, 3e-9}, false},
        {"a line", {-150, -150, 0}, {100, 40, 30}, false},
        {"a line along x", {-150, 20, 10}, {100, 0, 0}, false},
        {"a line far out", {1e28, 2e28, -1e28}, {3e27, -1e27, 2e27}, false},
        {"a line along the view", {10, -20, 30}, {0, 0, 0}, true},
        {"a long line along the view", {1e6, 3e5, -2e6}, {0, 0, 0}, true},
    };
    for (const auto& Case : Cases)
        for (const auto& [Alfa, Beta] : Views) {
            TAxonometry Axes;
            Axes.SetAxonometry(Alfa, Beta);
            TPoint3D Way = Case.Way;
            if (Case.AlongTheView) {
                TOcclusion Standard;
                Standard.SetPatch(StandardPatch);
                Standard.SetView(Axes, PixelsPerUnit);
                const TPoint3D K = Standard.TowardsViewer();
                const double Length = std::max(100.0, std::fabs(Case.At.x));
                Way = {K.x * Length, K.y * Length, K.z * Length};
            }
            const TPatch Patch = CollapsedPatch(Case.At, Way);
            const std::string Where = Case.Name + " at " + std::to_string(Alfa) + "/" + std::to_string(Beta);
            for (const double Pixels : {PixelsPerUnit, 1e6}) {
                TOcclusion Occlusion;
                Occlusion.SetPatch(Patch);
                Occlusion.SetView(Axes, Pixels);
                std::vector<TSpan> Spans;
                int Hidden = 0;
                for (int Family = 0; Family < 2; ++Family)
                    for (int Line = 0; Line <= 20; ++Line) {
                        for (int Step = 0; Step < 20; ++Step) {
                            Occlusion.NetSpans(Family == 0, Line, Step, Spans);
                            for (const TSpan& Span : Spans)
                                Hidden += Span.Hidden;
                        }
                        for (int k = 0; k <= 160; ++k)
                            Hidden += Occlusion.NetPointHidden(Family == 0, Line, k / 8.0);
                    }
                for (const TCorner Corner : {TCorner{0, 0}, TCorner{0, 1}, TCorner{1, 0}, TCorner{1, 1}})
                    for (const TRole Role : {TRole::TangentU, TRole::TangentV}) {
                        const TPoint3D End = Patch(Corner, TRole::Point), Vector = Patch(Corner, Role);
                        const TPoint3D Start{End.x - Vector.x, End.y - Vector.y, End.z - Vector.z};
                        Occlusion.TangentSpans(Corner, Start, End, Spans);
                        for (const TSpan& Span : Spans)
                            Hidden += Span.Hidden;
                    }
                EXPECT_EQ(Hidden, 0) << Where << " at " << Pixels << " pixels a unit";
            }
            // The picture: the classic one, or the classic one's fault.
            std::unique_ptr<TPicture> Classic;
            const std::string ClassicFault = FaultOf([&] { Classic = Drawn(FigureOf(Patch, {}, Alfa, Beta)); });
            for (const THiddenLines Lines : {THiddenLines::Dim, THiddenLines::Remove})
                for (const TSurfaceFill Surface : {TSurfaceFill::None, TSurfaceFill::Shaded}) {
                    std::unique_ptr<TPicture> Looked;
                    const std::string Fault
                        = FaultOf([&] { Looked = Drawn(FigureOf(Patch, {Lines, Surface, false}, Alfa, Beta)); });
                    EXPECT_EQ(Fault, ClassicFault) << Where;
                    if (Fault == "no fault" && ClassicFault == "no fault" && Surface == TSurfaceFill::None) {
                        EXPECT_TRUE(Looked->Raster == Classic->Raster) << Where << ": " << HiddenLinesName(Lines);
                    }
                }
        }
}

// ---- The figure description ----

// A classic figure's description has none of the new keys; any other look
// and size are written and read back; descriptions without them read as the
// classic look at 500 x 505; bad values are refused with the key named.
TEST(ReadableFigures, DescriptionsCarryTheLookAndSize)
{
    TFigure Classic;
    Classic.Patch = {StandardPatch, "t"};
    const std::string Text = FigureText(Classic);
    for (const char* Key : {"hidden", "surface", "smooth", "size"})
        EXPECT_EQ(Text.find(Key), std::string::npos) << Key;
    EXPECT_TRUE(ParseFigure(Text, "f") == Classic);

    TFigure Readable = Classic;
    Readable.Look = {THiddenLines::Dim, TSurfaceFill::Shaded, true};
    Readable.Width = 1600;
    Readable.Height = 1200;
    for (const TFigureLayout Layout : {TFigureLayout::Lines, TFigureLayout::AsciiLines, TFigureLayout::AsciiLine}) {
        const TFigure Back = ParseFigure(FigureText(Readable, Layout), "f");
        EXPECT_TRUE(Back == Readable);
        EXPECT_FALSE(Back == Classic);
    }
    for (const THiddenLines Hidden : {THiddenLines::Show, THiddenLines::Dim, THiddenLines::Remove}) {
        TFigure Each = Classic;
        Each.Look.Hidden = Hidden;
        EXPECT_EQ(ParseFigure(FigureText(Each), "f").Look.Hidden, Hidden);
    }

    const auto With = [&](const std::string& Entry) {
        std::string Changed = Text;
        Changed.insert(Changed.find("\"patch\""), Entry + ", ");
        return Changed;
    };
    EXPECT_TRUE(ParseFigure(With("\"hidden\": \"show\", \"surface\": \"none\", \"smooth\": false, \"size\": [500, 505]"), "f")
                == Classic);
    const struct {
        std::string Entry, Message;
    } Bad[] = {
        {"\"hidden\": \"hide\"", "f: hidden: expected \"show\", \"dim\" or \"remove\""},
        {"\"hidden\": 1", "f: hidden: expected \"show\", \"dim\" or \"remove\""},
        {"\"surface\": \"flat\"", "f: surface: expected \"none\", \"shaded\", \"gaussian\" or \"mean\""},
        {"\"smooth\": \"yes\"", "f: smooth: expected true or false"},
        {"\"size\": [0, 505]", "f: size: expected [width, height], whole pixels from 1 to 4096"},
        {"\"size\": [500, 4097]", "f: size: expected [width, height], whole pixels from 1 to 4096"},
        {"\"size\": [500.5, 505]", "f: size: expected [width, height], whole pixels from 1 to 4096"},
        {"\"size\": [500]", "f: size: expected [width, height], whole pixels from 1 to 4096"},
        {"\"size\": {\"w\": 5}", "f: size: expected [width, height], whole pixels from 1 to 4096"},
        {"\"size\": [18446744073709551615, 5]", "f: size: expected [width, height], whole pixels from 1 to 4096"},
    };
    for (const auto& Case : Bad)
        EXPECT_EQ(FaultOf([&] { ParseFigure(With(Case.Entry), "f"); }), Case.Message) << Case.Entry;
    // The figure a scene drew, look and size included, draws the same again.
    TPicture Picture;
    Picture.Raster.SetImageSize(300, 200);
    Picture.Scene.Look = {THiddenLines::Remove, TSurfaceFill::Shaded, false};
    Picture.Draw({135, 40, -250, 250, -180}, ShippedPatch("twisted"));
    const TFigure Drawn = SceneFigure(Picture.Scene, "twisted");
    EXPECT_EQ(Drawn.Width, 300);
    EXPECT_EQ(Drawn.Height, 200);
    EXPECT_EQ(Drawn.Look, Picture.Scene.Look);
    EXPECT_EQ(Drawn.View.X2, 250);
    TPicture Again;
    Again.Raster.SetImageSize(300, 200);
    DrawFigure(Again.Scene, ParseFigure(FigureText(Drawn), "f"));
    EXPECT_TRUE(Again.Raster == Picture.Raster);

    TFigure Huge = Classic;
    Huge.Width = 5000;
    EXPECT_EQ(FaultOf([&] { FigureText(Huge); }), "cannot describe the figure: its size is not 1 to 4096 pixels each way");
}

} // namespace

#include "render/FigureFile.h"
#include "render/RasterFigure.h"

namespace {

// ---- The renderer's options and its files ----

class ReadableRenderTest : public ::testing::Test {
protected:
    TScratchFolder Dir;
    void SetUp() override { ASSERT_FALSE(Dir.Path.empty()) << "no scratch folder"; }
    std::string File(const std::string& Name) const { return Dir.Path + "/" + Name; }
    TProgramRun Render(std::vector<std::string> Arguments) const
    {
        return RunProgram(KIVOTEL_RENDER, Arguments, Dir.Path);
    }
    std::string Folded() const { return std::string(KIVOTEL_PATCHES) + "/folded.json"; }
};

TEST_F(ReadableRenderTest, BadLookOptionsAreUsageErrors)
{
    const struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } Cases[] = {
        {{"--hidden", "hide"}, "unknown --hidden 'hide': it is show, dim or remove"},
        {{"--surface", "flat"}, "unknown --surface 'flat': it is none, shaded, gaussian or mean"},
        {{"--size", "0x505"}, "--size '0x505' is not WxH, whole pixels from 1 to 4096 each"},
        {{"--size", "500"}, "--size '500' is not WxH, whole pixels from 1 to 4096 each"},
        {{"--size", "4097x10"}, "--size '4097x10' is not WxH, whole pixels from 1 to 4096 each"},
        {{"--size", "12x"}, "--size '12x' is not WxH, whole pixels from 1 to 4096 each"},
        {{"--size", "-5x5"}, "--size '-5x5' is not WxH, whole pixels from 1 to 4096 each"},
        {{"--size", "5x5x5"}, "--size '5x5x5' is not WxH, whole pixels from 1 to 4096 each"},
        {{"--from", "a.png", "--smooth"}, "--from draws the figure the file describes; it takes no other drawing option"},
        {{"--from", "a.png", "--hidden", "dim"}, "--from draws the figure the file describes; it takes no other drawing option"},
    };
    for (const auto& Case : Cases) {
        std::vector<std::string> Arguments = Case.Arguments;
        Arguments.insert(Arguments.end(), {"-o", File("out.png")});
        const TProgramRun Run = Render(Arguments);
        EXPECT_EQ(Run.Status, 2) << Case.Message;
        EXPECT_EQ(Run.Err.substr(0, Run.Err.find('\n')), "kivotel-render: " + Case.Message);
        EXPECT_FALSE(std::ifstream(File("out.png")).good());
    }
}

// The size, the look and smooth lines reach the picture and its
// description, and --from draws the same picture again.
TEST_F(ReadableRenderTest, LookAndSizeReachThePictureAndComeBack)
{
    ASSERT_EQ(Render({"--patch", Folded(), "--hidden", "remove", "--surface", "shaded", "--size", "320x240", "-o",
                      File("a.png")})
                  .Status,
              0);
    const TRaster Picture = ReadPng(File("a.png"));
    EXPECT_EQ(Picture.Width(), 320);
    EXPECT_EQ(Picture.Height(), 240);
    const TFigure Figure = ReadFigureFile(File("a.png"));
    EXPECT_EQ(Figure.Look.Hidden, THiddenLines::Remove);
    EXPECT_EQ(Figure.Look.Surface, TSurfaceFill::Shaded);
    EXPECT_EQ(Figure.Width, 320);
    EXPECT_EQ(Figure.Height, 240);
    // The start-up window, 600 units across and 606 tall, shown whole:
    // 606 tall over 240 rows is 808 across 320 columns.
    EXPECT_EQ(Figure.View.X1, -404);
    EXPECT_EQ(Figure.View.X2, 404);
    EXPECT_EQ(Figure.View.Y1, -300);
    // The core draws the same raster at that size.
    TPicture Again;
    Again.Raster.SetImageSize(320, 240);
    DrawFigure(Again.Scene, Figure);
    EXPECT_TRUE(Again.Raster == Picture);
    ASSERT_EQ(Render({"--from", File("a.png"), "-o", File("b.png")}).Status, 0);
    EXPECT_TRUE(ReadPng(File("b.png")) == Picture);
    // A window given is shown whole too: 200 across and 202 tall at the
    // start-up size; 202 tall over 505 rows, 1000 columns are 400 across.
    ASSERT_EQ(Render({"--x1", "-100", "--x2", "100", "--y1", "0", "--size", "1000x505", "-o", File("w.svg")}).Status, 0);
    const TViewSettings Wide = ReadFigureFile(File("w.svg")).View;
    EXPECT_EQ(Wide.X1, -200);
    EXPECT_EQ(Wide.X2, 200);
    EXPECT_EQ(Wide.Y1, 0);

    // Smooth lines: colours between the lines' and the background's, where
    // the sharp picture has only the palette's.
    ASSERT_EQ(Render({"--smooth", "-o", File("smooth.png")}).Status, 0);
    const TRaster Smooth = ReadPng(File("smooth.png"));
    TPicture Sharp;
    Sharp.Draw(Startup::View);
    const auto Blends = [](const TRaster& Raster) {
        int Count = 0;
        for (int Y = 0; Y < Raster.Height(); ++Y)
            for (int X = 0; X < Raster.Width(); ++X) {
                const TColour C = Raster.Pixel(X, Y);
                Count += C != DefaultPalette.Background && C != DefaultPalette.Net && C != DefaultPalette.TangentU
                         && C != DefaultPalette.TangentV;
            }
        return Count;
    };
    EXPECT_EQ(Blends(Sharp.Raster), 0);
    EXPECT_GT(Blends(Smooth), 2000);
    EXPECT_TRUE(ReadFigureFile(File("smooth.png")).Look.Smooth);
}

// In SVG and PDF the surface is filled paths and the hidden parts are cut
// out of the strokes, dashed for Dim; nothing is a raster.
TEST_F(ReadableRenderTest, VectorFiguresAreCutPaths)
{
    for (const char* Hidden : {"dim", "remove"}) {
        const std::string Svg = File(std::string(Hidden) + ".svg"), Pdf = File(std::string(Hidden) + ".pdf");
        for (const std::string& Name : {Svg, Pdf})
            ASSERT_EQ(Render({"--patch", Folded(), "--hidden", Hidden, "--surface", "shaded", "--size", "800x600", "-o",
                              Name})
                          .Status,
                      0)
                << Name;
        const std::string Text = FileBytes(Svg);
        EXPECT_EQ(Text.find("<image"), std::string::npos);
        EXPECT_NE(Text.find("width=\"800"), std::string::npos);
        EXPECT_EQ(Text.find("stroke-dasharray") != std::string::npos, std::string(Hidden) == "dim") << Hidden;
        const TFigure Figure = ParseFigureFile(Text, "f.svg");
        EXPECT_EQ(HiddenLinesName(Figure.Look.Hidden), std::string(Hidden));
        EXPECT_EQ(Figure.Width, 800);
        const std::string PdfBytes = FileBytes(Pdf);
        EXPECT_EQ(PdfBytes.find("/Image"), std::string::npos);
        EXPECT_EQ(ParseFigureFile(PdfBytes, "f.pdf").Look.Surface, TSurfaceFill::Shaded);
    }
    // Fewer net strokes reach the SVG when the hidden ones are removed.
    const auto Count = [](const std::string& Text, const std::string& What) {
        int N = 0;
        for (std::size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1))
            ++N;
        return N;
    };
    ASSERT_EQ(Render({"--patch", Folded(), "-o", File("plain.svg")}).Status, 0);
    ASSERT_EQ(Render({"--patch", Folded(), "--hidden", "remove", "-o", File("removed.svg")}).Status, 0);
    ASSERT_EQ(Render({"--patch", Folded(), "--surface", "shaded", "-o", File("shaded.svg")}).Status, 0);
    const std::string Plain = FileBytes(File("plain.svg")), Removed = FileBytes(File("removed.svg"));
    EXPECT_EQ(Count(Plain, "stroke-dasharray"), 0);
    const std::string Filled = " Z\" fill=";
    EXPECT_EQ(Count(Plain, Filled), 0);
    EXPECT_GT(Count(FileBytes(File("shaded.svg")), Filled), 700); // the surface's 800 triangles, most on the page
    // The removed parts: fewer line segments in all.
    EXPECT_LT(Count(Removed, " L"), Count(Plain, " L") * 9 / 10);
}

} // namespace
