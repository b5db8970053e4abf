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

} // namespace OcclusionMath
