#include "core/geometry/BezierNet.h"

#include "core/arithmetic/FloatMath.h"

namespace {

// One table entry with its sign and the number it is divided (to the Bézier
// form) or multiplied (back) by.
struct TTerm {
    int Index;
    int Sign;
    int Scale;
};

// The Bézier index a as a sum over the Hermite table's index order (0 the
// derivative at 0, 1 the value at 0, 2 the value at 1, 3 the derivative at 1):
// b0 = H1, b1 = H1 + H0 / 3, b2 = H2 - H3 / 3, b3 = H2.
struct TRow {
    int Count;
    TTerm Terms[2];
};
constexpr TRow ToBezier[4] = {
    {1, {{1, 1, 1}, {}}},
    {2, {{1, 1, 1}, {0, 1, 3}}},
    {2, {{2, 1, 1}, {3, -1, 3}}},
    {1, {{2, 1, 1}, {}}},
};

// The Hermite index k as a sum over the Bézier indices, each term's Scale
// the factor of the whole sum: H0 = 3 (b1 - b0), H1 = b0, H2 = b3,
// H3 = 3 (b3 - b2).
constexpr TRow ToHermite[4] = {
    {2, {{1, 1, 3}, {0, -1, 3}}},
    {1, {{0, 1, 1}, {}}},
    {1, {{3, 1, 1}, {}}},
    {2, {{3, 1, 3}, {2, -1, 3}}},
};

double TPoint3D::*const Axes[3] = {&TPoint3D::x, &TPoint3D::y, &TPoint3D::z};

} // namespace

TBezierNet BezierNetOf(const TPatch& Patch)
{
    TBezierNet Net;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (double TPoint3D::*c : Axes) {
                Extended Sum = 0;
                for (int I = 0; I < ToBezier[a].Count; ++I)
                    for (int J = 0; J < ToBezier[b].Count; ++J) {
                        const TTerm& U = ToBezier[a].Terms[I];
                        const TTerm& V = ToBezier[b].Terms[J];
                        const Extended Entry = Patch.Table[U.Index][V.Index].*c;
                        Sum += (U.Sign * V.Sign) * (Entry / (U.Scale * V.Scale));
                    }
                Net.Points[a][b].*c = Stored(Sum);
            }
    return Net;
}

TPatch PatchOfBezierNet(const TBezierNet& Net)
{
    TPatch Patch;
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
            for (double TPoint3D::*c : Axes) {
                Extended Sum = 0;
                for (int I = 0; I < ToHermite[k].Count; ++I)
                    for (int J = 0; J < ToHermite[l].Count; ++J) {
                        const TTerm& U = ToHermite[k].Terms[I];
                        const TTerm& V = ToHermite[l].Terms[J];
                        Sum += (U.Sign * V.Sign) * Extended(Net.Points[U.Index][V.Index].*c);
                    }
                const int Scale = ToHermite[k].Terms[0].Scale * ToHermite[l].Terms[0].Scale;
                Patch.Table[k][l].*c = Stored(Scale * Sum);
            }
    return Patch;
}

TPatch PatchWithControlPoint(const TPatch& Patch, int a, int b, TPoint3D Point)
{
    TBezierNet Net = BezierNetOf(Patch);
    Net.Points[a][b] = Point;
    const TPatch Converted = PatchOfBezierNet(Net);
    const TCorner Corner = ControlPointCorner(a, b);
    const bool CornerU = a == 0 || a == 3, CornerV = b == 0 || b == 3;
    TPatch Moved = Patch;
    const auto Take = [&](TRole Role) { Moved(Corner, Role) = Converted(Corner, Role); };
    Take(TRole::Twist);
    if (CornerV)
        Take(TRole::TangentU);
    if (CornerU)
        Take(TRole::TangentV);
    if (CornerU && CornerV)
        Take(TRole::Point);
    return Moved;
}
