// A bicubic Hermite patch: its sixteen coefficient vectors, the Hermite
// basis in the order the table uses, and the evaluation of one point.
#pragma once

#include "core/geometry/Geometry.h"

#include <cstdint>

// What a coefficient vector is to its corner.
enum class TRole { Point, TangentU, TangentV, Twist };

// A corner P(u, v) of the parameter square; u and v are 0 or 1.
struct TCorner {
    int u, v;
};

// Table[i][j] is weighted by Basis(i, u) * Basis(j, v). An index k means the
// same in both directions: 0 the derivative at parameter 0, 1 the value at
// 0, 2 the value at 1, 3 the derivative at 1. So the corner points sit at
// [1..2][1..2], the tangents along u at [0 or 3][1..2], the tangents along v
// at [1..2][0 or 3] and the twists at [0 or 3][0 or 3].
struct TPatch {
    TPoint3D Table[4][4];

    TPoint3D& operator()(TCorner Corner, TRole Role);
    const TPoint3D& operator()(TCorner Corner, TRole Role) const;
};

// Equal when every coordinate has the same bits.
bool operator==(const TPatch& A, const TPatch& B);
inline bool operator!=(const TPatch& A, const TPatch& B)
{
    return !(A == B);
}

// The patch Kivotel starts with: a square of side 300 in the plane z = 0,
// bent out of it by its tangents, with no twist.
extern const TPatch StandardPatch;

// The cubic Hermite basis function Index (0 to 3, in the table's index
// order) at t, evaluated in extended precision and stored once.
double Basis(std::int32_t Index, double t);

// P := the patch's point at (u, v). Each coordinate sums the sixteen terms
// Basis(i, u) * Table[i][j] * Basis(j, v), i outer and j inner, the running
// sum stored as a 64-bit real after every term.
void SurfacePoint(const TPatch& Patch, double u, double v, TPoint3D& P);
