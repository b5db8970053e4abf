// Where the patch lies in one layer: the outline's winding number around a
// point, found from the bucket centre's and the outline edges between.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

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
