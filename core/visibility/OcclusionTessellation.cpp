// The tessellation of the patch: its points on a fine grid of the parameter
// square, evaluated once per table, and their images in the drawing plane.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

// Twice the signed area of the triangle ABC in the plane: positive where it
// turns counter-clockwise.
double TOcclusion::Turn(const TVertex& A, const TVertex& B, const TVertex& C)
{
    return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

void TOcclusion::SetPatch(const TPatch& Patch)
{
    if (HaveTable && Table == Patch)
        return;
    HaveTable = true;
    Table = Patch;
    Prepared = false;
    Points.assign(std::size_t(Side) * Side, TPoint3D{});
    long double Bu[Side][4];
    for (int a = 0; a < Side; ++a)
        HermiteBasis((long double)a / Cells, Bu[a]);
    // The sum over i and j of Bu[a][i] Bu[b][j] Table[i][j], in two steps:
    // first, for each a, the table's rows weighted by Bu[a] (Row[a][j]), then
    // for each point those four weighted by Bu[b].
    struct TSum {
        long double x, y, z;
    };
    TSum Row[Side][4];
    for (int a = 0; a < Side; ++a)
        for (int j = 0; j < 4; ++j) {
            TSum& R = Row[a][j];
            R = {0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                R.x += Bu[a][i] * Patch.Table[i][j].x;
                R.y += Bu[a][i] * Patch.Table[i][j].y;
                R.z += Bu[a][i] * Patch.Table[i][j].z;
            }
        }
    TableFinite = true;
    for (int a = 0; a < Side && TableFinite; ++a)
        for (int b = 0; b < Side; ++b) {
            long double x = 0, y = 0, z = 0;
            for (int j = 0; j < 4; ++j) {
                x += Row[a][j].x * Bu[b][j];
                y += Row[a][j].y * Bu[b][j];
                z += Row[a][j].z * Bu[b][j];
            }
            const TPoint3D P{double(x), double(y), double(z)};
            if (!Finite(P) || std::fabs(P.x) > Huge || std::fabs(P.y) > Huge || std::fabs(P.z) > Huge) {
                TableFinite = false;
                break;
            }
            Points[std::size_t(a) * Side + b] = P;
        }
    if (!TableFinite)
        return;
    // A tangent's points within two cells' reach of its corner lie on the
    // patch as nearly as the triangles there do.
    for (int cu = 0; cu < 2; ++cu)
        for (int cv = 0; cv < 2; ++cv) {
            const int a0 = cu * Cells, b0 = cv * Cells;
            const TPoint3D& C = Points[std::size_t(a0) * Side + b0];
            double Reach = 0;
            for (int da = 0; da <= 2; ++da)
                for (int db = 0; db <= 2; ++db) {
                    const int a = cu ? a0 - da : a0 + da, b = cv ? b0 - db : b0 + db;
                    const TPoint3D& P = Points[std::size_t(a) * Side + b];
                    Reach = std::max(Reach, std::hypot(P.x - C.x, P.y - C.y, P.z - C.z));
                }
            CornerReach[cu][cv] = Reach;
        }
    // The filled triangles, two a cell of FillStep x FillStep, both turning
    // as u and v do, so that their normals point the way of S_u x S_v.
    FillCells.clear();
    const int Step = FillStep;
    for (int a = 0; a < Cells; a += Step)
        for (int b = 0; b < Cells; b += Step) {
            const std::int32_t i00 = a * Side + b, i10 = (a + Step) * Side + b, i11 = (a + Step) * Side + b + Step,
                               i01 = a * Side + b + Step;
            for (const auto& Tri : {std::array<std::int32_t, 3>{i00, i10, i11}, std::array<std::int32_t, 3>{i00, i11, i01}}) {
                const TPoint3D &A = Points[std::size_t(Tri[0])], &B = Points[std::size_t(Tri[1])], &C = Points[std::size_t(Tri[2])];
                const long double e1x = (long double)B.x - A.x, e1y = (long double)B.y - A.y, e1z = (long double)B.z - A.z;
                const long double e2x = (long double)C.x - A.x, e2y = (long double)C.y - A.y, e2z = (long double)C.z - A.z;
                const long double nx = e1y * e2z - e1z * e2y, ny = e1z * e2x - e1x * e2z, nz = e1x * e2y - e1y * e2x;
                const long double Length = std::sqrt(nx * nx + ny * ny + nz * nz);
                TFillCell Cell{{Tri[0], Tri[1], Tri[2]}, {0, 0, 0}};
                if (Length > 0 && std::isfinite(double(Length)))
                    Cell.Normal = {double(nx / Length), double(ny / Length), double(nz / Length)};
                FillCells.push_back(Cell);
            }
        }
}

TOcclusion::TVertex TOcclusion::Projected(const TPoint3D& P) const
{
    return {double(Rx * P.x + Ry * P.y + Rz * P.z), double(Ux * P.x + Uy * P.y + Uz * P.z),
            double(Kx * P.x + Ky * P.y + Kz * P.z)};
}
