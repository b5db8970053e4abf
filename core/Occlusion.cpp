#include "Occlusion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// The cubic Hermite basis in the table's index order, in extended precision.
void HermiteBasis(long double t, long double B[4])
{
    const long double t2 = t * t, t3 = t2 * t;
    B[0] = t3 - 2 * t2 + t;
    B[1] = 2 * t3 - 3 * t2 + 1;
    B[2] = -2 * t3 + 3 * t2;
    B[3] = t3 - t2;
}

bool Finite(const TPoint3D& P)
{
    return std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z);
}

// Coordinates beyond this leave the occlusion unprepared: far beyond any
// picture, and small enough that their products stay finite in a double.
constexpr double Huge = 1e150;

} // namespace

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
    TableFinite = true;
    for (int a = 0; a < Side && TableFinite; ++a)
        for (int b = 0; b < Side; ++b) {
            long double x = 0, y = 0, z = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const long double w = Bu[a][i] * Bu[b][j];
                    x += w * Patch.Table[i][j].x;
                    y += w * Patch.Table[i][j].y;
                    z += w * Patch.Table[i][j].z;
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
}

TOcclusion::TVertex TOcclusion::Projected(const TPoint3D& P) const
{
    return {double(Rx * P.x + Ry * P.y + Rz * P.z), double(Ux * P.x + Uy * P.y + Uz * P.z),
            double(Kx * P.x + Ky * P.y + Kz * P.z)};
}

void TOcclusion::SetView(const TAxonometry& Axes, double PixelsPerUnit)
{
    Prepared = false;
    Triangles.clear();
    Fill.clear();
    if (!HaveTable || !TableFinite)
        return;
    // The plane's x and y as functions of space, and the way the projection
    // flattens, their cross product: towards the viewer, who sees x to the
    // right and y upwards.
    Rx = Axes.AxisX.x, Ry = Axes.AxisY.x, Rz = Axes.AxisZ.x;
    Ux = Axes.AxisX.y, Uy = Axes.AxisY.y, Uz = Axes.AxisZ.y;
    Kx = Ry * Uz - Rz * Uy;
    Ky = Rz * Ux - Rx * Uz;
    Kz = Rx * Uy - Ry * Ux;
    const long double Length = std::sqrt(Kx * Kx + Ky * Ky + Kz * Kz);
    if (!(Length > 1e-12L) || !std::isfinite(double(Length)))
        return;
    Kx /= Length, Ky /= Length, Kz /= Length;
    Pixels = std::isfinite(PixelsPerUnit) && PixelsPerUnit > 0 ? std::min(PixelsPerUnit, 1e6) : 1;

    Vertices.resize(Points.size());
    double Scale = 1;
    double MaxX = -HUGE_VAL, MaxY = -HUGE_VAL;
    MinX = HUGE_VAL, MinY = HUGE_VAL;
    for (std::size_t n = 0; n < Points.size(); ++n) {
        const TVertex V = Projected(Points[n]);
        if (!std::isfinite(V.X) || !std::isfinite(V.Y) || !std::isfinite(V.Depth))
            return;
        Vertices[n] = V;
        Scale = std::max({Scale, std::fabs(V.X), std::fabs(V.Y), std::fabs(V.Depth)});
        MinX = std::min(MinX, V.X), MaxX = std::max(MaxX, V.X);
        MinY = std::min(MinY, V.Y), MaxY = std::max(MaxY, V.Y);
    }
    Eps = Scale * 1e-9;

    // Two triangles a cell, both turning as u and v do.
    Triangles.reserve(std::size_t(2) * Cells * Cells);
    const auto At = [this](int a, int b) -> const TVertex& { return Vertices[std::size_t(a) * Side + b]; };
    for (int a = 0; a < Cells; ++a)
        for (int b = 0; b < Cells; ++b) {
            const TVertex &P00 = At(a, b), &P10 = At(a + 1, b), &P11 = At(a + 1, b + 1), &P01 = At(a, b + 1);
            for (const auto& [A, B, C] : {std::array<const TVertex*, 3>{&P00, &P10, &P11},
                                          std::array<const TVertex*, 3>{&P00, &P11, &P01}}) {
                const double Area = (B->X - A->X) * (C->Y - A->Y) - (B->Y - A->Y) * (C->X - A->X);
                if (Area == 0)
                    continue; // edge-on: it covers nothing
                Triangles.push_back({A->X, A->Y, B->X, B->Y, C->X, C->Y, A->Depth, B->Depth, C->Depth,
                                     std::int16_t(a), std::int16_t(b)});
            }
        }

    // The buckets: each triangle in every bucket its bounds touch.
    const double Width = std::max(MaxX - MinX, 1e-300), Height = std::max(MaxY - MinY, 1e-300);
    BucketsPerX = Grid / Width;
    BucketsPerY = Grid / Height;
    if (!std::isfinite(BucketsPerX) || !std::isfinite(BucketsPerY))
        return;
    const auto Column = [this](double X) {
        return std::clamp(int(std::floor((X - MinX) * BucketsPerX)), 0, Grid - 1);
    };
    const auto Row = [this](double Y) {
        return std::clamp(int(std::floor((Y - MinY) * BucketsPerY)), 0, Grid - 1);
    };
    BucketStart.assign(Grid * Grid + 1, 0);
    std::vector<std::int32_t> Cursor;
    for (int Pass = 0; Pass < 2; ++Pass) {
        if (Pass == 1) {
            std::partial_sum(BucketStart.begin(), BucketStart.end(), BucketStart.begin());
            BucketTriangles.resize(std::size_t(BucketStart.back()));
            Cursor.assign(BucketStart.begin(), BucketStart.end() - 1);
        }
        for (std::size_t n = 0; n < Triangles.size(); ++n) {
            const TTriangle& T = Triangles[n];
            const int C0 = Column(std::min({T.Ax, T.Bx, T.Cx})), C1 = Column(std::max({T.Ax, T.Bx, T.Cx}));
            const int R0 = Row(std::min({T.Ay, T.By, T.Cy})), R1 = Row(std::max({T.Ay, T.By, T.Cy}));
            for (int r = R0; r <= R1; ++r)
                for (int c = C0; c <= C1; ++c) {
                    if (Pass == 0)
                        ++BucketStart[r * Grid + c + 1];
                    else
                        BucketTriangles[std::size_t(Cursor[r * Grid + c]++)] = std::int32_t(n);
                }
        }
    }
    Prepared = true;

    // The filled cells, farthest first; equal depths keep the order of the
    // cells, so the order is the same on every machine.
    struct TKeyed {
        double Depth;
        std::int32_t Index;
    };
    std::vector<TKeyed> Order;
    const int Step = FillStep;
    for (int a = 0; a < Cells; a += Step)
        for (int b = 0; b < Cells; b += Step) {
            const std::size_t i00 = std::size_t(a) * Side + b, i10 = std::size_t(a + Step) * Side + b,
                              i11 = std::size_t(a + Step) * Side + b + Step, i01 = std::size_t(a) * Side + b + Step;
            for (const auto& Tri : {std::array<std::size_t, 3>{i00, i10, i11}, std::array<std::size_t, 3>{i00, i11, i01}}) {
                const TPoint3D &A = Points[Tri[0]], &B = Points[Tri[1]], &C = Points[Tri[2]];
                const long double e1x = (long double)B.x - A.x, e1y = (long double)B.y - A.y, e1z = (long double)B.z - A.z;
                const long double e2x = (long double)C.x - A.x, e2y = (long double)C.y - A.y, e2z = (long double)C.z - A.z;
                const long double nx = e1y * e2z - e1z * e2y, ny = e1z * e2x - e1x * e2z, nz = e1x * e2y - e1y * e2x;
                const long double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                const long double Cos = nl > 0 ? (nx * Kx + ny * Ky + nz * Kz) / nl : 0;
                TFacet F;
                for (int k = 0; k < 3; ++k)
                    F.Corner[k] = {Vertices[Tri[k]].X, Vertices[Tri[k]].Y};
                F.Facing = double(std::fabs(Cos));
                F.Front = Cos >= 0;
                if (!std::isfinite(F.Facing))
                    F.Facing = 0;
                Order.push_back({Vertices[Tri[0]].Depth + Vertices[Tri[1]].Depth + Vertices[Tri[2]].Depth,
                                 std::int32_t(Fill.size())});
                Fill.push_back(F);
            }
        }
    std::sort(Order.begin(), Order.end(), [](const TKeyed& A, const TKeyed& B) {
        return A.Depth < B.Depth || (A.Depth == B.Depth && A.Index < B.Index);
    });
    std::vector<TFacet> Sorted;
    Sorted.reserve(Fill.size());
    for (const TKeyed& K : Order)
        Sorted.push_back(Fill[std::size_t(K.Index)]);
    Fill.swap(Sorted);
}

bool TOcclusion::HiddenAt(double X, double Y, double Depth, TSkip Skip) const
{
    if (!Prepared)
        return false;
    const double Cx = (X - MinX) * BucketsPerX, Cy = (Y - MinY) * BucketsPerY;
    if (!(Cx >= 0 && Cy >= 0 && Cx <= Grid && Cy <= Grid))
        return false;
    const int c = std::min(int(Cx), Grid - 1), r = std::min(int(Cy), Grid - 1);
    const std::int32_t* It = BucketTriangles.data() + BucketStart[r * Grid + c];
    const std::int32_t* End = BucketTriangles.data() + BucketStart[r * Grid + c + 1];
    for (; It != End; ++It) {
        const TTriangle& T = Triangles[std::size_t(*It)];
        if (T.I >= Skip.ILo && T.I <= Skip.IHi && T.J >= Skip.JLo && T.J <= Skip.JHi)
            continue;
        // The weights of C, A and B: the doubled areas the point makes with
        // the opposite edges; inside when all have the triangle's sign.
        const double wC = (T.Bx - T.Ax) * (Y - T.Ay) - (T.By - T.Ay) * (X - T.Ax);
        const double wA = (T.Cx - T.Bx) * (Y - T.By) - (T.Cy - T.By) * (X - T.Bx);
        const double wB = (T.Ax - T.Cx) * (Y - T.Cy) - (T.Ay - T.Cy) * (X - T.Cx);
        const bool Inside = (wA >= 0 && wB >= 0 && wC >= 0) || (wA <= 0 && wB <= 0 && wC <= 0);
        if (!Inside)
            continue;
        const double Sum = wA + wB + wC;
        if (Sum == 0)
            continue;
        const double Front = (wA * T.Da + wB * T.Db + wC * T.Dc) / Sum;
        if (Front > Depth + Eps)
            return true;
    }
    return false;
}

bool TOcclusion::NetPointHidden(bool ConstantU, int Line, double Position) const
{
    if (!Prepared)
        return false;
    const int Per = Cells / NetSteps;
    const int Fixed = std::clamp(Line, 0, NetSteps) * Per;
    const double Along = std::clamp(Position, 0.0, double(NetSteps)) * Per;
    const int Low = std::min(int(Along), Cells - 1);
    const double f = Along - Low;
    const auto Index = [ConstantU, Fixed](int k) {
        return ConstantU ? std::size_t(Fixed) * Side + k : std::size_t(k) * Side + Fixed;
    };
    const TVertex &A = Vertices[Index(Low)], &B = Vertices[Index(Low + 1)];
    const double X = A.X + (B.X - A.X) * f, Y = A.Y + (B.Y - A.Y) * f, D = A.Depth + (B.Depth - A.Depth) * f;
    // The cells the point lies on: it is on the mesh there.
    const int Lo = f == 0 ? Low - 1 : Low, Hi = Low;
    const TSkip Near{ConstantU ? Fixed - 1 : Lo, ConstantU ? Fixed : Hi, ConstantU ? Lo : Fixed - 1,
                     ConstantU ? Hi : Fixed};
    return HiddenAt(X, Y, D, Near);
}

bool TOcclusion::TangentPointHidden(TCorner Corner, const TPoint3D& P) const
{
    if (!Prepared || !Finite(P))
        return false;
    const int a = Corner.u ? Cells : 0, b = Corner.v ? Cells : 0;
    const TPoint3D& C = Points[std::size_t(a) * Side + b];
    const bool Near = std::hypot(P.x - C.x, P.y - C.y, P.z - C.z) <= CornerReach[Corner.u != 0][Corner.v != 0];
    const TSkip Skip = Near ? TSkip{a - 2, a + 1, b - 2, b + 1} : TSkip{1, 0, 1, 0};
    const TVertex V = Projected(P);
    return HiddenAt(V.X, V.Y, V.Depth, Skip);
}

template <class THidden>
void TOcclusion::Split(THidden Hidden, double Length, std::vector<TSpan>& Spans) const
{
    Spans.clear();
    if (!Prepared) {
        Spans.push_back({0, 1, false});
        return;
    }
    const double Probes = Length * Pixels / 1.5;
    const int n = std::isfinite(Probes) ? std::clamp(int(std::ceil(Probes)), 1, 4096) : 1;
    bool Was = Hidden(0.0);
    double From = 0;
    for (int k = 1; k <= n; ++k) {
        const double t = k == n ? 1.0 : double(k) / n;
        const bool Is = Hidden(t);
        if (Is == Was)
            continue;
        double Lo = double(k - 1) / n, Hi = t; // Hidden(Lo) == Was, Hidden(Hi) == Is
        for (int Halving = 0; Halving < 6; ++Halving) {
            const double Mid = (Lo + Hi) / 2;
            (Hidden(Mid) == Was ? Lo : Hi) = Mid;
        }
        const double Change = (Lo + Hi) / 2;
        if (Change > From)
            Spans.push_back({From, Change, Was});
        From = Change;
        Was = Is;
    }
    Spans.push_back({From, 1, Was});
}

void TOcclusion::NetSpans(bool ConstantU, int Line, int Step, std::vector<TSpan>& Spans) const
{
    const int Per = Cells / NetSteps;
    const int Fixed = std::clamp(Line, 0, NetSteps) * Per;
    const int k = std::clamp(Step, 0, NetSteps - 1) * Per;
    const auto Index = [ConstantU, Fixed](int k) {
        return ConstantU ? std::size_t(Fixed) * Side + k : std::size_t(k) * Side + Fixed;
    };
    double Length = 0;
    if (Prepared)
        Length = std::hypot(Vertices[Index(k + Per)].X - Vertices[Index(k)].X,
                            Vertices[Index(k + Per)].Y - Vertices[Index(k)].Y);
    Split([&](double t) { return NetPointHidden(ConstantU, Line, Step + t); }, Length, Spans);
}

void TOcclusion::TangentSpans(TCorner Corner, TPoint3D From, TPoint3D To, std::vector<TSpan>& Spans) const
{
    double Length = 0;
    if (Prepared && Finite(From) && Finite(To)) {
        const TVertex A = Projected(From), B = Projected(To);
        Length = std::hypot(B.X - A.X, B.Y - A.Y);
    }
    Split(
        [&](double t) {
            const TPoint3D P{From.x + (To.x - From.x) * t, From.y + (To.y - From.y) * t,
                             From.z + (To.z - From.z) * t};
            return TangentPointHidden(Corner, P);
        },
        Length, Spans);
}
