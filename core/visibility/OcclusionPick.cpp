// The point of the patch seen at a point of the picture: the probe's pick.
// It looks through the same buckets and triangles that tell what hides what,
// so that where the patch folds over itself the point picked is the one the
// hidden lines show in front.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <cmath>

namespace {

// The cubic Hermite basis in the table's index order at t, and its
// derivative, in extended precision.
void BasisAndSlope(long double t, long double B[4], long double D[4])
{
    const long double t2 = t * t, t3 = t2 * t;
    B[0] = t3 - 2 * t2 + t, D[0] = 3 * t2 - 4 * t + 1;
    B[1] = 2 * t3 - 3 * t2 + 1, D[1] = 6 * t2 - 6 * t;
    B[2] = -2 * t3 + 3 * t2, D[2] = -6 * t2 + 6 * t;
    B[3] = t3 - t2, D[3] = 3 * t2 - 2 * t;
}

} // namespace

bool TOcclusion::FrontAt(double X, double Y, double& u, double& v) const
{
    int Column = 0, Row = 0;
    if (!BucketAt(X, Y, Column, Row))
        return false;
    const int Bucket = Row * Grid + Column;
    const std::int16_t* It = BucketCells.data() + BucketStart[std::size_t(Bucket)];
    const std::int16_t* End = BucketCells.data() + BucketStart[std::size_t(Bucket) + 1];
    const float Xf = float(X), Yf = float(Y);
    bool Found = false;
    double Best = 0, BestU = 0, BestV = 0;
    int BestA = 0, BestB = 0;
    for (; It != End; ++It) {
        const TCellBox& Box = Boxes[std::size_t(*It)];
        // The cells come nearest first: past the first whose key is beyond
        // the best depth's, none is nearer than it.
        if (Found && Shortcuts && FrontKeys[std::size_t(*It)] > FrontKey(Best - KeyMargin))
            break;
        if (!((Xf >= Box.Left) & (Xf <= Box.Right) & (Yf >= Box.Bottom) & (Yf <= Box.Top)))
            continue;
        const int a = *It / Cells, b = *It % Cells;
        const TVertex& P00 = Vertices[std::size_t(a) * Side + b];
        const TVertex& P10 = Vertices[std::size_t(a + 1) * Side + b];
        const TVertex& P11 = Vertices[std::size_t(a + 1) * Side + b + 1];
        const TVertex& P01 = Vertices[std::size_t(a) * Side + b + 1];
        // The triangles as HiddenAt takes them, with their corners' places
        // in the parameter square, in cells.
        const TVertex* const Halves[2][3] = {{&P00, &P10, &P11}, {&P00, &P11, &P01}};
        const int Places[2][3][2] = {{{a, b}, {a + 1, b}, {a + 1, b + 1}}, {{a, b}, {a + 1, b + 1}, {a, b + 1}}};
        const std::uint8_t Covering = Covers[std::size_t(*It)];
        for (int Half = 0; Half < 2; ++Half) {
            if (!(Covering >> Half & 1))
                continue;
            const TVertex &A = *Halves[Half][0], &B = *Halves[Half][1], &C = *Halves[Half][2];
            TTrianglePoint At;
            if (!OnTriangle(A, B, C, X, Y, At) || (Found && At.Depth <= Best))
                continue;
            const int(&Pl)[3][2] = Places[Half];
            Found = true;
            Best = At.Depth;
            BestU = (At.wA * Pl[0][0] + At.wB * Pl[1][0] + At.wC * Pl[2][0]) / At.Sum / Cells;
            BestV = (At.wA * Pl[0][1] + At.wB * Pl[1][1] + At.wC * Pl[2][1]) / At.Sum / Cells;
            BestA = a, BestB = b;
        }
    }
    if (!Found)
        return false;
    u = std::clamp(BestU, 0.0, 1.0);
    v = std::clamp(BestV, 0.0, 1.0);

    // The triangles are chords of the patch: the point on the patch itself
    // whose image is (X, Y), by Newton's method from the triangle's, is taken
    // where it converges without leaving the cell and its neighbours (so on
    // the same layer) nor the parameter square.
    long double U = u, V = v;
    const long double Close = Eps * 1e-3;
    for (int Step = 0; Step < 8; ++Step) {
        long double Bu[4], Du[4], Bv[4], Dv[4];
        BasisAndSlope(U, Bu, Du);
        BasisAndSlope(V, Bv, Dv);
        long double Sx = 0, Sy = 0, SuX = 0, SuY = 0, SvX = 0, SvY = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const TPoint3D& T = Table.Table[i][j];
                const long double PX = Rx * T.x + Ry * T.y + Rz * T.z, PY = Ux * T.x + Uy * T.y + Uz * T.z;
                Sx += Bu[i] * Bv[j] * PX, Sy += Bu[i] * Bv[j] * PY;
                SuX += Du[i] * Bv[j] * PX, SuY += Du[i] * Bv[j] * PY;
                SvX += Bu[i] * Dv[j] * PX, SvY += Bu[i] * Dv[j] * PY;
            }
        const long double Fx = Sx - X, Fy = Sy - Y;
        if (std::fabs(Fx) + std::fabs(Fy) <= Close) {
            const bool Near = std::fabs(U * Cells - (BestA + 0.5L)) <= 1.5L
                              && std::fabs(V * Cells - (BestB + 0.5L)) <= 1.5L;
            if (Near && U >= 0 && U <= 1 && V >= 0 && V <= 1)
                u = double(U), v = double(V);
            return true;
        }
        const long double Det = SuX * SvY - SvX * SuY;
        if (Det == 0 || !std::isfinite(double(Det)))
            break;
        U -= (SvY * Fx - SvX * Fy) / Det;
        V -= (SuX * Fy - SuY * Fx) / Det;
        if (!(U > -0.5L && U < 1.5L && V > -0.5L && V < 1.5L))
            break;
    }
    return true;
}
