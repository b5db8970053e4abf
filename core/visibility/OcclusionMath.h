// The small helpers the parts of the occlusion share.
#pragma once

#include "core/geometry/Geometry.h"

#include <cmath>

namespace OcclusionMath {

// The cubic Hermite basis in the table's index order, in extended precision.
inline void HermiteBasis(long double t, long double B[4])
{
    const long double t2 = t * t, t3 = t2 * t;
    B[0] = t3 - 2 * t2 + t;
    B[1] = 2 * t3 - 3 * t2 + 1;
    B[2] = -2 * t3 + 3 * t2;
    B[3] = t3 - t2;
}

inline bool Finite(const TPoint3D& P)
{
    return std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z);
}

// Coordinates beyond this leave the occlusion unprepared: far beyond any
// picture, and small enough that they and their sums fit in a float.
constexpr double Huge = 1e30;

// int(X) held to Lo to Hi, the real held before it is converted, so that
// any real, however far out, gives a bound; NaN gives Lo.
inline int Held(double X, int Lo, int Hi)
{
    return X >= Hi ? Hi : X > Lo ? int(X) : Lo;
}

// Where the point (X, Y) of the plane falls on the triangle A, B, C of
// the tessellation: the weights of A, B and C (the doubled areas the point
// makes with the edges opposite them), their sum and the depth there.
struct TTrianglePoint {
    double wA, wB, wC, Sum, Depth;
};

// Whether (X, Y) lies on the triangle, its weights all of one sign, and
// the triangle covers it, not seen edge-on (a sum of 0); if so, At holds
// its weights and the depth there. Both the hidden lines and the probe's
// pick take the point so, so that they agree on what is in front.
template <class TVertex>
inline bool OnTriangle(const TVertex& A, const TVertex& B, const TVertex& C, double X, double Y,
                       TTrianglePoint& At)
{
    const double wC = (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
    const double wA = (C.X - B.X) * (Y - B.Y) - (C.Y - B.Y) * (X - B.X);
    const double wB = (A.X - C.X) * (Y - C.Y) - (A.Y - C.Y) * (X - C.X);
    const bool Inside = (wA >= 0 && wB >= 0 && wC >= 0) || (wA <= 0 && wB <= 0 && wC <= 0);
    const double Sum = wA + wB + wC;
    if (!Inside || Sum == 0)
        return false;
    At = {wA, wB, wC, Sum, (wA * A.Depth + wB * B.Depth + wC * C.Depth) / Sum};
    return true;
}

} // namespace OcclusionMath
