// The grid of buckets over the picture: each cell's bounds in the plane and
// its nearest depth, and the cells listed by bucket, the nearest first.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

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

int TOcclusion::BucketColumn(double X) const
{
    return Held((X - MinX) * BucketsPerX, 0, Grid - 1);
}

int TOcclusion::BucketRow(double Y) const
{
    return Held((Y - MinY) * BucketsPerY, 0, Grid - 1);
}
