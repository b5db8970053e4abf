// The Bézier form of a Hermite patch: its sixteen control points by the
// textbook conversion, and the conversion back to the sixteen Hermite
// vectors.
#pragma once

#include "core/geometry/Patch.h"

// Points[a][b] is weighted by the Bernstein cubics B_a(u) * B_b(v), where
// B_0(t) = (1 - t)^3, B_1(t) = 3t(1 - t)^2, B_2(t) = 3t^2(1 - t), B_3(t) = t^3.
// So the corner P(u, v) is Points[3u][3v], the points beside it along an edge
// lie a third of its tangent away, and the inner point next to it adds a
// ninth of its twist:
//
//   Points[0][0] = P(0,0)
//   Points[1][0] = P(0,0) + Pu(0,0) / 3
//   Points[0][1] = P(0,0) + Pv(0,0) / 3
//   Points[1][1] = P(0,0) + Pu(0,0) / 3 + Pv(0,0) / 3 + Puv(0,0) / 9
//
// and likewise at the other corners, the sign of a third or a ninth turned
// wherever the step from the corner goes against u or against v.
struct TBezierNet {
    TPoint3D Points[4][4];
};

// The control points of Patch. Each coordinate sums its few terms (a table
// entry, or a third or a ninth of one, with its sign) in extended precision
// and is stored once.
TBezierNet BezierNetOf(const TPatch& Patch);

// The Hermite vectors of the patch whose control points Net holds: the
// corners are the net's corners, a tangent three times the step from the
// corner to its neighbour on the edge, a twist nine times the difference of
// the four control points of the corner's cell. Each coordinate's difference
// is taken in extended precision, multiplied and stored once.
TPatch PatchOfBezierNet(const TBezierNet& Net);

// The corner whose four Hermite vectors alone place the control point
// Points[a][b]: the sixteen points fall into four blocks of 2 x 2, one a
// corner, (0, 0) for a and b below 2, and so on.
inline TCorner ControlPointCorner(int a, int b)
{
    return {a >= 2 ? 1 : 0, b >= 2 ? 1 : 0};
}

// The place Points[a][b] of a control point in the net.
struct TNetPlace {
    int a, b;
};

// The control point that the vector of Corner in Role places with the
// corner's point: the corner itself for its point, the one beside it along
// u for its tangent along u, along v for its tangent along v, and the inner
// one next to it for its twist.
inline TNetPlace ControlPointOf(TCorner Corner, TRole Role)
{
    const int StepU = Role == TRole::TangentU || Role == TRole::Twist ? 1 : 0;
    const int StepV = Role == TRole::TangentV || Role == TRole::Twist ? 1 : 0;
    return {Corner.u ? 3 - StepU : StepU, Corner.v ? 3 - StepV : StepV};
}

// Patch with its control point Points[a][b] moved to Point, the others kept:
// the net converted back, of which only the vectors of the point's corner
// that depend on it are taken, every other vector keeping its bits. The
// corner point places all four; a point beside it along an edge, that
// edge's tangent and the twist; the inner point the twist alone.
TPatch PatchWithControlPoint(const TPatch& Patch, int a, int b, TPoint3D Point);
