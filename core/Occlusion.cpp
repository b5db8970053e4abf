#include "Occlusion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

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
// picture, and small enough that they and their sums fit in a float.
constexpr double Huge = 1e30;

// int(X) held to Lo to Hi, the real held before it is converted, so that
// any real, however far out, gives a bound; NaN gives Lo.
int Held(double X, int Lo, int Hi)
{
    return X >= Hi ? Hi : X > Lo ? int(X) : Lo;
}

} // namespace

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

void TOcclusion::SetView(const TAxonometry& Axes, double PixelsPerUnit, bool Hiding, bool Filling)
{
    Prepared = false;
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
    double MaxX = -HUGE_VAL, MaxY = -HUGE_VAL, MinDepth = HUGE_VAL, MaxDepth = -HUGE_VAL;
    MinX = HUGE_VAL, MinY = HUGE_VAL;
    const double rx = double(Rx), ry = double(Ry), rz = double(Rz), ux = double(Ux), uy = double(Uy),
                 uz = double(Uz), kx = double(Kx), ky = double(Ky), kz = double(Kz);
    for (std::size_t n = 0; n < Points.size(); ++n) {
        const TPoint3D& P = Points[n];
        const TVertex V{rx * P.x + ry * P.y + rz * P.z, ux * P.x + uy * P.y + uz * P.z, kx * P.x + ky * P.y + kz * P.z};
        if (!std::isfinite(V.X) || !std::isfinite(V.Y) || !std::isfinite(V.Depth))
            return;
        Vertices[n] = V;
        MinX = std::min(MinX, V.X), MaxX = std::max(MaxX, V.X);
        MinY = std::min(MinY, V.Y), MaxY = std::max(MaxY, V.Y);
        MinDepth = std::min(MinDepth, V.Depth), MaxDepth = std::max(MaxDepth, V.Depth);
    }
    Scale = std::max({Scale, -MinX, MaxX, -MinY, MaxY, -MinDepth, MaxDepth});
    Eps = Scale * 1e-9;

    if (Filling)
        OrderFacets();
    if (!Hiding)
        return;

    // The buckets: each cell in every bucket its bounds touch.
    const double Width = std::max(MaxX - MinX, 1e-300), Height = std::max(MaxY - MinY, 1e-300);
    BucketsPerX = Grid / Width;
    BucketsPerY = Grid / Height;
    if (!std::isfinite(BucketsPerX) || !std::isfinite(BucketsPerY))
        return;
    BucketStart.assign(Grid * Grid + 1, 0);
    BucketTurn.assign(Grid * Grid, 0);
    BucketEdge.assign(Grid * Grid, 0);
    // Bounds as floats, widened by far more than a float rounds them by.
    const double Margin = Scale * 1e-5;
    const auto Down = [Margin](double X) { return float(X - Margin); };
    const auto Up = [Margin](double X) { return float(X + Margin); };
    KeyTop = MaxDepth + Margin;
    KeyScale = 65535 / (MaxDepth - MinDepth + 2 * Margin);
    KeyMargin = 2 * Margin;
    const std::size_t Count = std::size_t(Cells) * Cells;
    Boxes.resize(Count);
    Covers.resize(Count);
    Ranges.resize(Count);
    FrontKeys.resize(Count);
    VertexColumn.resize(Vertices.size());
    VertexRow.resize(Vertices.size());
    for (std::size_t n = 0; n < Vertices.size(); ++n) {
        VertexColumn[n] = std::int16_t(BucketColumn(Vertices[n].X));
        VertexRow[n] = std::int16_t(BucketRow(Vertices[n].Y));
    }
    std::int32_t* const Counts = BucketStart.data() + 1;
    std::int32_t* const Turns = BucketTurn.data();
    std::int32_t* const OnEdge = BucketEdge.data();
    for (int a = 0; a < Cells; ++a) {
        const TVertex* const Near = Vertices.data() + std::size_t(a) * Side; // u = a
        const TVertex* const Far = Near + Side;                              // u = a + 1
        const std::int16_t *NearColumn = VertexColumn.data() + std::size_t(a) * Side, *FarColumn = NearColumn + Side;
        const std::int16_t *NearRow = VertexRow.data() + std::size_t(a) * Side, *FarRow = NearRow + Side;
        for (int b = 0; b < Cells; ++b) {
            const TVertex &P00 = Near[b], &P10 = Far[b], &P11 = Far[b + 1], &P01 = Near[b + 1];
            const double X0 = std::min(std::min(P00.X, P10.X), std::min(P11.X, P01.X));
            const double X1 = std::max(std::max(P00.X, P10.X), std::max(P11.X, P01.X));
            const double Y0 = std::min(std::min(P00.Y, P10.Y), std::min(P11.Y, P01.Y));
            const double Y1 = std::max(std::max(P00.Y, P10.Y), std::max(P11.Y, P01.Y));
            const double Front = std::max(std::max(P00.Depth, P10.Depth), std::max(P11.Depth, P01.Depth));
            // Which way the cell's two triangles turn in the plane: both
            // alike and clearly so, or 2; and whether it lies on the
            // patch's edge, across which the layers change. A triangle
            // whose turn is not clear is seen edge-on as nearly as rounding
            // can tell, and covers nothing (all of a patch collapsed to a
            // point or a line is such): a cell neither of whose triangles
            // covers anything is in no bucket, though its turn of 2 still
            // marks the buckets it reaches as layered.
            const double Area1 = Turn(P00, P10, P11), Area2 = Turn(P00, P11, P01);
            const double Clear = Scale * (X1 - X0 + Y1 - Y0) * 1e-12;
            const std::int32_t Way = Area1 > Clear && Area2 > Clear ? 1 : Area1 < -Clear && Area2 < -Clear ? -1 : 2;
            const std::int32_t Edge = a == 0 || b == 0 || a == Cells - 1 || b == Cells - 1;
            const std::size_t n = std::size_t(a) * Cells + b;
            const std::uint8_t Covering = (std::fabs(Area1) > Clear ? 1 : 0) | (std::fabs(Area2) > Clear ? 2 : 0);
            Covers[n] = Covering;
            const TRange R{std::min(std::min(NearColumn[b], FarColumn[b]), std::min(FarColumn[b + 1], NearColumn[b + 1])),
                           std::max(std::max(NearColumn[b], FarColumn[b]), std::max(FarColumn[b + 1], NearColumn[b + 1])),
                           std::min(std::min(NearRow[b], FarRow[b]), std::min(FarRow[b + 1], NearRow[b + 1])),
                           std::max(std::max(NearRow[b], FarRow[b]), std::max(FarRow[b + 1], NearRow[b + 1]))};
            Ranges[n] = R;
            Boxes[n] = {Down(X0), Up(X1), Down(Y0), Up(Y1), Up(Front)};
            FrontKeys[n] = FrontKey(Front);
            for (int r = R.R0; r <= R.R1; ++r)
                for (int c = R.C0; c <= R.C1; ++c) {
                    Counts[r * Grid + c] += Covering != 0;
                    std::int32_t& Was = Turns[r * Grid + c];
                    Was = Was == 0 || Was == Way ? Way : 2;
                    OnEdge[r * Grid + c] |= Edge;
                }
        }
    }
    std::partial_sum(BucketStart.begin(), BucketStart.end(), BucketStart.begin());
    BucketCells.resize(std::size_t(BucketStart.back()));
    Cursor.assign(BucketStart.begin(), BucketStart.end() - 1);
    // The cells nearest first, into their buckets in that order.
    SortByFront();
    std::int32_t* const Next = Cursor.data();
    std::int16_t* const Listed = BucketCells.data();
    for (const std::int16_t n : ByFront) {
        if (!Covers[std::size_t(n)])
            continue;
        const TRange& R = Ranges[std::size_t(n)];
        for (int r = R.R0; r <= R.R1; ++r)
            for (int c = R.C0; c <= R.C1; ++c)
                Listed[Next[r * Grid + c]++] = n;
    }
    // The outline's edges by the buckets their bounds touch.
    OutlineStart.assign(Grid * Grid + 1, 0);
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (int k = 0; k < 4 * Cells; ++k) {
            const std::size_t P = Outline(k), Q = Outline(k + 1);
            const int C0 = std::min(VertexColumn[P], VertexColumn[Q]), C1 = std::max(VertexColumn[P], VertexColumn[Q]);
            const int R0 = std::min(VertexRow[P], VertexRow[Q]), R1 = std::max(VertexRow[P], VertexRow[Q]);
            for (int r = R0; r <= R1; ++r)
                for (int c = C0; c <= C1; ++c) {
                    if (Pass == 0)
                        ++OutlineStart[std::size_t(r * Grid + c + 1)];
                    else
                        OutlineEdges[std::size_t(Cursor[std::size_t(r * Grid + c)]++)] = std::int16_t(k);
                }
        }
        if (Pass == 0) {
            std::partial_sum(OutlineStart.begin(), OutlineStart.end(), OutlineStart.begin());
            OutlineEdges.resize(std::size_t(OutlineStart.back()));
            Cursor.assign(OutlineStart.begin(), OutlineStart.end() - 1);
        }
    }
    ClassifyBuckets();
    Prepared = true;
}

// The cells' indices by their nearest depths, coarsely, the nearest first:
// a radix sort of FrontKeys. A bucket lists its cells in this order, so
// that a cell whose key is above a depth's key is not nearer than it, and
// nor is any after it.
void TOcclusion::SortByFront()
{
    const std::size_t Count = FrontKeys.size();
    ByFront.resize(Count);
    Sorting.resize(Count);
    std::int32_t Low[256] = {}, High[256] = {};
    for (const std::uint16_t Key : FrontKeys)
        ++Low[Key & 255], ++High[Key >> 8];
    std::int32_t LowSum = 0, HighSum = 0;
    for (int k = 0; k < 256; ++k) {
        LowSum += std::exchange(Low[k], LowSum);
        HighSum += std::exchange(High[k], HighSum);
    }
    for (std::size_t n = 0; n < Count; ++n)
        Sorting[std::size_t(Low[FrontKeys[n] & 255]++)] = std::int16_t(n);
    for (const std::int16_t n : Sorting)
        ByFront[std::size_t(High[FrontKeys[std::size_t(n)] >> 8]++)] = n;
}

// A depth's place in the order of the cells, coarsely: 0 the nearest, never
// less for a depth farther from the viewer.
std::uint16_t TOcclusion::FrontKey(double Depth) const
{
    const double Key = (KeyTop - Depth) * KeyScale;
    return std::uint16_t(Key > 0 ? std::min(Key, 65535.0) : 0);
}

// The outline's k-th vertex (k from 0 to 4 * Cells), counter-clockwise
// around the parameter square.
std::size_t TOcclusion::Outline(int k)
{
    const int Leg = k / Cells, At = k % Cells;
    switch (Leg) {
    case 0: return std::size_t(At) * Side;                 // v = 0, u rising
    case 1: return std::size_t(Cells) * Side + At;         // u = 1, v rising
    case 2: return std::size_t(Cells - At) * Side + Cells; // v = 1, u falling
    case 3: return std::size_t(Cells - At);                // u = 0, v falling
    default: return 0;                                     // back at the start
    }
}

// Whether the point (X, Y), inside the patch's image and covered by its own
// cells, is covered by nothing else, in a bucket whose cells all turn one
// way: the outline's winding number there is the bucket centre's, changed
// by each outline edge in the bucket that the way from the centre crosses,
// +1 from its right to its left. Where a crossing is too near to tell, or
// the count is not 1, it says no.
bool TOcclusion::SingleLayerAt(double X, double Y, int Bucket, int OwnEdge) const
{
    const std::int32_t Way = BucketTurn[std::size_t(Bucket)];
    if (Way != 1 && Way != -1)
        return false;
    const int Column = Bucket % Grid, Row = Bucket / Grid;
    const double Cx = MinX + (Column + 0.5) / BucketsPerX, Cy = MinY + (Row + 0.5) / BucketsPerY;
    const TVertex Centre{Cx, Cy, 0}, Point{X, Y, 0};
    const double Way2 = std::fabs(X - Cx) + std::fabs(Y - Cy);
    std::int32_t Wound = CentreWinding[std::size_t(Bucket)];
    int Wanted = 1; // the count on the centre's side of the own edge
    bool OwnSeen = OwnEdge < 0;
    for (std::int32_t n = OutlineStart[std::size_t(Bucket)]; n < OutlineStart[std::size_t(Bucket) + 1]; ++n) {
        const int k = OutlineEdges[std::size_t(n)];
        const TVertex &A = Vertices[Outline(k)], &B = Vertices[Outline(k + 1)];
        const double Long = std::fabs(B.X - A.X) + std::fabs(B.Y - A.Y);
        const double FromA = std::fabs(Cx - A.X) + std::fabs(Cy - A.Y) + Way2;
        const double Near = 1e-9 * Long * FromA + 1e-300;
        const double Start = Turn(A, B, Centre);
        if (k == OwnEdge) {
            // The point lies on it: the patch on one side, covered once
            // there and not at all on the other, or more.
            if (std::fabs(Start) <= Near)
                return false;
            Wanted = Way * Start > 0 ? 1 : 0;
            OwnSeen = true;
            continue;
        }
        const double End = Turn(A, B, Point);
        if (std::fabs(Start) <= Near || std::fabs(End) <= Near)
            return false;
        if ((Start > 0) == (End > 0))
            continue; // both on one side of the edge's line
        const double Near2 = 1e-9 * Way2 * FromA + 1e-300;
        const double AtA = Turn(Centre, Point, A), AtB = Turn(Centre, Point, B);
        if (std::fabs(AtA) <= Near2 || std::fabs(AtB) <= Near2)
            return false;
        if ((AtA > 0) == (AtB > 0))
            continue; // the way passes beyond the edge's ends
        Wound += End > 0 ? 1 : -1;
    }
    return OwnSeen && Way * Wound == Wanted;
}

int TOcclusion::BucketColumn(double X) const
{
    return Held((X - MinX) * BucketsPerX, 0, Grid - 1);
}

int TOcclusion::BucketRow(double Y) const
{
    return Held((Y - MinY) * BucketsPerY, 0, Grid - 1);
}

// Where the patch lies in one layer. The triangles form a mesh whose
// neighbours share edges and all turn one way in the parameter square; a
// point inside triangles that all turn one way in the plane is covered as
// many times as the image of the patch's edge winds around it. In a bucket
// whose cells all turn one way and none lies on the patch's edge, that
// count is the same everywhere, and is found at the bucket's centre. Where
// it is at most 1, a point of the net is covered by its own cells alone, and
// nothing hides it.
void TOcclusion::ClassifyBuckets()
{
    // The winding number at each bucket's centre: for each edge of the
    // patch's outline, counter-clockwise in the parameter square, the rows
    // whose centres it crosses, each crossing counting for the centres left
    // of it, upwards +1 and downwards -1.
    Winding.assign(std::size_t(Grid) * (Grid + 1), 0);
    for (int k = 0; k < 4 * Cells; ++k) {
        const TVertex &P = Vertices[Outline(k)], &Q = Vertices[Outline(k + 1)];
        const double Lo = std::min(P.Y, Q.Y), Hi = std::max(P.Y, Q.Y);
        const int First = Held(std::floor((Lo - MinY) * BucketsPerY - 0.5), 0, Grid - 1);
        const int Last = Held(std::ceil((Hi - MinY) * BucketsPerY - 0.5), 0, Grid - 1);
        for (int r = First; r <= Last; ++r) {
            const double Y = MinY + (r + 0.5) / BucketsPerY;
            if ((P.Y <= Y) == (Q.Y <= Y))
                continue;
            const double X = P.X + (Y - P.Y) * (Q.X - P.X) / (Q.Y - P.Y);
            const double Column = std::clamp((X - MinX) * BucketsPerX - 0.5, -1.0, double(Grid));
            const int Left = std::clamp(int(std::ceil(Column)), 0, Grid); // centres left of the crossing
            const int Way = Q.Y > P.Y ? 1 : -1;
            Winding[std::size_t(r) * (Grid + 1)] += Way;
            Winding[std::size_t(r) * (Grid + 1) + Left] -= Way;
        }
    }
    LayeredSum.assign(std::size_t(Grid + 1) * (Grid + 1), 0);
    CentreWinding.resize(Grid * Grid);
    for (int r = 0; r < Grid; ++r) {
        int Wound = 0;
        for (int c = 0; c < Grid; ++c) {
            Wound += Winding[std::size_t(r) * (Grid + 1) + c];
            CentreWinding[std::size_t(r) * Grid + c] = Wound;
            const std::int32_t Way = BucketTurn[std::size_t(r) * Grid + c];
            const bool Layered = Way == 2 || BucketEdge[std::size_t(r) * Grid + c] || (Way != 0 && std::abs(Wound) > 1);
            LayeredSum[std::size_t(r + 1) * (Grid + 1) + c + 1] = Layered + LayeredSum[std::size_t(r) * (Grid + 1) + c + 1]
                                                                + LayeredSum[std::size_t(r + 1) * (Grid + 1) + c]
                                                                - LayeredSum[std::size_t(r) * (Grid + 1) + c];
        }
    }
}

// The filled triangles, farthest first; equal depths keep the order of the
// cells, so the order is the same on every machine. The order of the last
// view is the start: a view that turns a little changes it a little, and
// sorting by insertion costs a pass. Where it would cost much more, a
// sort from scratch gives the same order.
void TOcclusion::OrderFacets()
{
    std::vector<TKeyed>& Order = FacetOrder;
    if (Order.size() != FillCells.size()) {
        Order.resize(FillCells.size());
        for (std::size_t n = 0; n < Order.size(); ++n)
            Order[n].Index = std::int32_t(n);
    }
    for (TKeyed& Entry : Order) {
        const std::int32_t* Vx = FillCells[std::size_t(Entry.Index)].Vertex;
        Entry.Depth = Vertices[std::size_t(Vx[0])].Depth + Vertices[std::size_t(Vx[1])].Depth
                      + Vertices[std::size_t(Vx[2])].Depth;
    }
    const auto Before = [](const TKeyed& A, const TKeyed& B) {
        return A.Depth < B.Depth || (A.Depth == B.Depth && A.Index < B.Index);
    };
    std::size_t Moves = 0;
    const std::size_t MostMoves = 8 * Order.size();
    for (std::size_t n = 1; n < Order.size() && Moves <= MostMoves; ++n) {
        const TKeyed Entry = Order[n];
        std::size_t k = n;
        for (; k > 0 && Before(Entry, Order[k - 1]) && Moves <= MostMoves; --k, ++Moves)
            Order[k] = Order[k - 1];
        Order[k] = Entry;
    }
    if (Moves > MostMoves)
        std::sort(Order.begin(), Order.end(), Before);
    const double kx = double(Kx), ky = double(Ky), kz = double(Kz);
    Fill.resize(FillCells.size());
    for (std::size_t n = 0; n < Order.size(); ++n) {
        const TFillCell& Cell = FillCells[std::size_t(Order[n].Index)];
        TFacet& F = Fill[n];
        for (int k = 0; k < 3; ++k)
            F.Corner[k] = {Vertices[std::size_t(Cell.Vertex[k])].X, Vertices[std::size_t(Cell.Vertex[k])].Y};
        F.U = double(Cell.Vertex[0] / Side + Cell.Vertex[1] / Side + Cell.Vertex[2] / Side) / (3 * Cells);
        F.V = double(Cell.Vertex[0] % Side + Cell.Vertex[1] % Side + Cell.Vertex[2] % Side) / (3 * Cells);
        F.Cell = Order[n].Index;
        const double Cos = Cell.Normal.x * kx + Cell.Normal.y * ky + Cell.Normal.z * kz;
        F.Facing = std::fabs(Cos);
        F.Front = Cos >= 0;
    }
}

bool TOcclusion::HiddenAt(double X, double Y, double Depth, TSkip Skip, bool OnNet, int OwnEdge) const
{
    if (!Prepared)
        return false;
    const double Cx = (X - MinX) * BucketsPerX, Cy = (Y - MinY) * BucketsPerY;
    if (!(Cx >= 0 && Cy >= 0 && Cx <= Grid && Cy <= Grid))
        return false;
    const int Row = std::min(int(Cy), Grid - 1), Column = std::min(int(Cx), Grid - 1);
    const int Bucket = Row * Grid + Column;
    if (OnNet && Shortcuts) {
        if (!Layered(Column, Column, Row, Row))
            return false;
        if (OwnEdge != NoEdge && SingleLayerAt(X, Y, Bucket, OwnEdge))
            return false;
    }
    const std::int16_t* It = BucketCells.data() + BucketStart[std::size_t(Bucket)];
    const std::int16_t* End = BucketCells.data() + BucketStart[std::size_t(Bucket) + 1];
    const double Behind = Depth + Eps;
    // A cell whose key is above this one's is nearer than Behind by
    // less than the widening of the bounds, and is behind the point.
    const int Key = FrontKey(Behind - KeyMargin);
    // The bounds as floats: widened by far more than a float rounds the
    // point by, they still hold every cell that may cover it.
    const float Xf = float(X), Yf = float(Y), Behindf = float(Behind);
    for (; It != End; ++It) {
        const TCellBox& Box = Boxes[std::size_t(*It)];
        const bool Nearer = Box.Front > Behindf;
        if (!(Nearer & (Xf >= Box.Left) & (Xf <= Box.Right) & (Yf >= Box.Bottom) & (Yf <= Box.Top))) {
            if (!Nearer && FrontKeys[std::size_t(*It)] > Key && Shortcuts)
                break; // neither this cell nor any after it is nearer the viewer
            continue;
        }
        const int a = *It / Cells, b = *It % Cells;
        if (a >= Skip.ILo && a <= Skip.IHi && b >= Skip.JLo && b <= Skip.JHi)
            continue;
        const TVertex& P00 = Vertices[std::size_t(a) * Side + b];
        const TVertex& P10 = Vertices[std::size_t(a + 1) * Side + b];
        const TVertex& P11 = Vertices[std::size_t(a + 1) * Side + b + 1];
        const TVertex& P01 = Vertices[std::size_t(a) * Side + b + 1];
        // Two triangles a cell, both turning as u and v do; those seen
        // edge-on cover nothing.
        const TVertex* const Halves[2][3] = {{&P00, &P10, &P11}, {&P00, &P11, &P01}};
        const std::uint8_t Covering = Covers[std::size_t(*It)];
        for (int Half = 0; Half < 2; ++Half) {
            if (!(Covering >> Half & 1))
                continue;
            const TVertex &A = *Halves[Half][0], &B = *Halves[Half][1], &C = *Halves[Half][2];
            if (std::max({A.Depth, B.Depth, C.Depth}) <= Depth + Eps)
                continue;
            // The weights of C, A and B: the doubled areas the point makes
            // with the opposite edges; inside when all have one sign.
            const double wC = (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
            const double wA = (C.X - B.X) * (Y - B.Y) - (C.Y - B.Y) * (X - B.X);
            const double wB = (A.X - C.X) * (Y - C.Y) - (A.Y - C.Y) * (X - C.X);
            const bool Inside = (wA >= 0 && wB >= 0 && wC >= 0) || (wA <= 0 && wB <= 0 && wC <= 0);
            const double Sum = wA + wB + wC;
            if (!Inside || Sum == 0)
                continue; // outside, or edge-on: it covers nothing
            const double Front = (wA * A.Depth + wB * B.Depth + wC * C.Depth) / Sum;
            if (Front > Depth + Eps)
                return true;
        }
    }
    return false;
}

void TOcclusion::SetShown(double X0, double X1, double Y0, double Y1)
{
    ShownX0 = std::min(X0, X1), ShownX1 = std::max(X0, X1);
    ShownY0 = std::min(Y0, Y1), ShownY1 = std::max(Y0, Y1);
}

bool TOcclusion::Shown(double X, double Y) const
{
    // Beyond the widest pen and the narrowing of a change by far.
    const double Margin = 16 / Pixels;
    return X >= ShownX0 - Margin && X <= ShownX1 + Margin && Y >= ShownY0 - Margin && Y <= ShownY1 + Margin;
}

bool TOcclusion::NetPointHidden(bool ConstantU, int Line, double Position, bool OnlyShown) const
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
    if (OnlyShown && !Shown(X, Y))
        return false;
    // The cells the point lies on: it is on the mesh there.
    const int Lo = f == 0 ? Low - 1 : Low, Hi = Low;
    const TSkip Near{ConstantU ? Fixed - 1 : Lo, ConstantU ? Fixed : Hi, ConstantU ? Lo : Fixed - 1,
                     ConstantU ? Hi : Fixed};
    // Inside the outline the own cells cover all round the point; on an
    // edge of it, one side (which edge: see Outline); at its corners and
    // the net's ends, they are not looked at.
    int OwnEdge = -1;
    if (Fixed == 0 || Fixed == Cells) {
        const int Leg = ConstantU ? (Fixed == 0 ? 3 : 1) : (Fixed == 0 ? 0 : 2);
        OwnEdge = f == 0 || f == 1 ? NoEdge
                  : Leg == 0     ? Low
                  : Leg == 1     ? Cells + Low
                  : Leg == 2     ? 3 * Cells - Low - 1
                                 : 4 * Cells - Low - 1;
    } else if (Along <= 0 || Along >= Cells)
        OwnEdge = NoEdge;
    return HiddenAt(X, Y, D, Near, true, OwnEdge);
}

bool TOcclusion::TangentPointHidden(TCorner Corner, const TPoint3D& P, bool OnlyShown) const
{
    if (!Prepared || !Finite(P))
        return false;
    const int a = Corner.u ? Cells : 0, b = Corner.v ? Cells : 0;
    const TPoint3D& C = Points[std::size_t(a) * Side + b];
    const bool Near = std::hypot(P.x - C.x, P.y - C.y, P.z - C.z) <= CornerReach[Corner.u != 0][Corner.v != 0];
    const TSkip Skip = Near ? TSkip{a - 2, a + 1, b - 2, b + 1} : TSkip{1, 0, 1, 0};
    const TVertex V = Projected(P);
    if (OnlyShown && !Shown(V.X, V.Y))
        return false;
    return HiddenAt(V.X, V.Y, V.Depth, Skip, false, NoEdge);
}

template <class TProbe>
void TOcclusion::Split(TProbe Probe, double Length, std::vector<TSpan>& Spans) const
{
    Spans.clear();
    if (!Prepared) {
        Spans.push_back({0, 1, false});
        return;
    }
    const double Probes = Length * Pixels / 2;
    const int n = Probes >= 1 ? int(std::ceil(std::min(Probes, 4096.0))) : 1; // NaN too gives 1
    // A segment whose probes are capped is looked at only where it is shown.
    const bool OnlyShown = Probes > 4096;
    const auto Hidden = [&Probe, OnlyShown](double t) { return Probe(t, OnlyShown); };
    bool Was = Hidden(0.0);
    double From = 0;
    for (int k = 1; k <= n; ++k) {
        const double t = k == n ? 1.0 : double(k) / n;
        const bool Is = Hidden(t);
        if (Is == Was)
            continue;
        double Lo = double(k - 1) / n, Hi = t; // Hidden(Lo) == Was, Hidden(Hi) == Is
        for (int Halving = 0; Halving < 5; ++Halving) {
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
    if (Prepared) {
        // Where the segment lies in one layer, none of its points is hidden:
        // the buckets its bounds touch, widened by far more than the
        // points on it are rounded by.
        double X0 = HUGE_VAL, X1 = -HUGE_VAL, Y0 = HUGE_VAL, Y1 = -HUGE_VAL;
        for (int n = k; n <= k + Per; ++n) {
            const TVertex& V = Vertices[Index(n)];
            X0 = std::min(X0, V.X), X1 = std::max(X1, V.X), Y0 = std::min(Y0, V.Y), Y1 = std::max(Y1, V.Y);
        }
        if (Shortcuts
            && !Layered(BucketColumn(X0 - Eps), BucketColumn(X1 + Eps), BucketRow(Y0 - Eps), BucketRow(Y1 + Eps))) {
            Spans.assign(1, {0, 1, false});
            return;
        }
        Length = std::hypot(Vertices[Index(k + Per)].X - Vertices[Index(k)].X,
                            Vertices[Index(k + Per)].Y - Vertices[Index(k)].Y);
    }
    Split([&](double t, bool OnlyShown) { return NetPointHidden(ConstantU, Line, Step + t, OnlyShown); }, Length,
          Spans);
}

void TOcclusion::TangentSpans(TCorner Corner, TPoint3D From, TPoint3D To, std::vector<TSpan>& Spans) const
{
    double Length = 0;
    if (Prepared && Finite(From) && Finite(To)) {
        const TVertex A = Projected(From), B = Projected(To);
        Length = std::hypot(B.X - A.X, B.Y - A.Y);
    }
    Split(
        [&](double t, bool OnlyShown) {
            const TPoint3D P{From.x + (To.x - From.x) * t, From.y + (To.y - From.y) * t,
                             From.z + (To.z - From.z) * t};
            return TangentPointHidden(Corner, P, OnlyShown);
        },
        Length, Spans);
}
