// The WebAssembly build's quick path for the two sums the drawing evaluates
// for every point: the projection's sum of three products and the mapping's
// product plus offset. WebAssembly's long double (IEEE binary128) is
// computed in software, a few dozen times slower than the x87 unit. Both
// sums are first worked out exactly enough in 64-bit reals (error-free
// products and sums); only when that leaves the result in doubt (the exact
// sum too close to a tie between two 64-bit reals, or to a half between two
// integers, for the error bounds of both evaluations; or numbers outside the
// range where the error-free steps are exact) are they computed in long
// double. So the results are those of the long double evaluation,
// every time.
#pragma once

#ifdef __EMSCRIPTEN__

#include <cmath>
#include <cstdint>

namespace QuickExtended {

// A + B = Sum + Error exactly (Knuth's two-sum).
inline void TwoSum(double A, double B, double& Sum, double& Error)
{
    Sum = A + B;
    const double BVirtual = Sum - A;
    const double AVirtual = Sum - BVirtual;
    Error = (A - AVirtual) + (B - BVirtual);
}

// A * B = Product + Error exactly (Dekker's product, without a fused
// multiply-add), for factors whose magnitudes lie in [2^-400, 2^400] or are 0.
inline void TwoProduct(double A, double B, double& Product, double& Error)
{
    Product = A * B;
    const double Splitter = 134217729.0; // 2^27 + 1
    const double CA = Splitter * A, CB = Splitter * B;
    const double AHigh = CA - (CA - A), ALow = A - AHigh;
    const double BHigh = CB - (CB - B), BLow = B - BHigh;
    Error = ((AHigh * BHigh - Product) + AHigh * BLow + ALow * BHigh) + ALow * BLow;
}

inline bool InRange(double Value)
{
    const double Magnitude = std::fabs(Value);
    return Magnitude == 0 || (Magnitude >= 0x1p-400 && Magnitude <= 0x1p400);
}

// Half the smaller gap between R (not zero, finite) and its two neighbours.
inline double HalfGap(double R)
{
    const double Magnitude = std::fabs(R);
    const double Below = Magnitude - std::nextafter(Magnitude, 0.0);
    const double Above = std::nextafter(Magnitude, INFINITY) - Magnitude;
    return (Below < Above ? Below : Above) / 2;
}

// Stored(A * X + B * Y + C * Z) as long double evaluates it, when it is sure:
// true with Result set, else false.
inline bool SumOfProducts(double A, double X, double B, double Y, double C, double Z, double& Result)
{
    if (!(InRange(A) && InRange(X) && InRange(B) && InRange(Y) && InRange(C) && InRange(Z)))
        return false;
    double P1, E1, P2, E2, P3, E3, S1, T1, S2, T2;
    TwoProduct(A, X, P1, E1);
    TwoProduct(B, Y, P2, E2);
    TwoProduct(C, Z, P3, E3);
    TwoSum(P1, P2, S1, T1);
    TwoSum(S1, P3, S2, T2);
    const double Low = (E1 + E2 + E3) + (T1 + T2);
    double R, D;
    TwoSum(S2, Low, R, D);
    if (R == 0)
        return false;
    // The exact sum lies within Doubt of R + D: the low part's rounding and
    // the long double evaluation's two roundings to 113 bits, generously.
    const double Doubt = (std::fabs(P1) + std::fabs(P2) + std::fabs(P3)) * 0x1p-96;
    if (!(std::fabs(D) + Doubt < HalfGap(R)))
        return false;
    Result = R;
    return true;
}

// RoundToInt(Extended(Scale) * X + Offset) as long double evaluates it, when
// it is sure: true with Result set, else false.
inline bool ScaledAndRounded(double Scale, double X, double Offset, std::int32_t& Result)
{
    if (!(InRange(Scale) && InRange(X) && InRange(Offset)))
        return false;
    double P, E, S, T;
    TwoProduct(Scale, X, P, E);
    TwoSum(P, Offset, S, T);
    const double Low = E + T;
    const double Nearest = std::rint(S + Low);
    if (!(std::fabs(Nearest) <= 1073741824.0))
        return false;
    // S + Low - Nearest, the distance to the nearest whole number.
    double U, V;
    TwoSum(S, -Nearest, U, V);
    const double Distance = U + (V + Low);
    const double Doubt = (std::fabs(P) + std::fabs(Offset)) * 0x1p-96 + std::fabs(Distance) * 0x1p-50;
    if (!(std::fabs(Distance) + Doubt < 0.5))
        return false;
    Result = static_cast<std::int32_t>(Nearest);
    return true;
}

} // namespace QuickExtended

#endif
