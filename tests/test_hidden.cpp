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

#include "core/Axonometry.h"
#include "core/Figure.h"
#include "core/Occlusion.h"
#include "core/PatchFile.h"
#include "core/Picture.h"
#include "core/RasterTarget.h"
#include "core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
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
        : Patch(Patch), Pixels(PixelsPerUnit)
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

constexpr double PixelsPerUnit = 500.0 / 600.0; // the start-up window's

// Every sample along the net that the occlusion and the oracle disagree on
// lies within a pixel of a change of the oracle's visibility.
TEST(HiddenLines, NetAgreesWithTheOracle)
{
    for (const TViewCase& Case : ViewCases()) {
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

} // namespace
