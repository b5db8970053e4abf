// Liang-Barsky clip of a segment to a rectangle, in the arithmetic of the
// caller's real type: every step is done in Real and nothing else.
#pragma once

#include <algorithm>

namespace ClipDetail {
template <typename T>
struct TSame {
    using Type = T;
};
} // namespace ClipDetail

// Clips (X0, Y0)-(X1, Y1) to [Left, Right] x [Top, Bottom]; false when
// nothing of the segment is left. The bounds take the type of the ends.
template <typename Real>
bool ClipSegment(Real& X0, Real& Y0, Real& X1, Real& Y1, typename ClipDetail::TSame<Real>::Type Left,
                 typename ClipDetail::TSame<Real>::Type Top, typename ClipDetail::TSame<Real>::Type Right,
                 typename ClipDetail::TSame<Real>::Type Bottom)
{
    Real T0 = 0, T1 = 1;
    const Real Dx = X1 - X0, Dy = Y1 - Y0;
    const Real P[4] = {-Dx, Dx, -Dy, Dy};
    const Real Q[4] = {X0 - Left, Right - X0, Y0 - Top, Bottom - Y0};
    for (int I = 0; I < 4; ++I) {
        if (P[I] == 0) {
            if (Q[I] < 0)
                return false;
            continue;
        }
        const Real R = Q[I] / P[I];
        if (P[I] < 0)
            T0 = std::max(T0, R);
        else
            T1 = std::min(T1, R);
        if (T0 > T1)
            return false;
    }
    const Real Sx = X0, Sy = Y0;
    X0 = Sx + T0 * Dx;
    Y0 = Sy + T0 * Dy;
    X1 = Sx + T1 * Dx;
    Y1 = Sy + T1 * Dy;
    return true;
}
