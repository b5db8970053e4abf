// The WebAssembly build's quick sums (core/arithmetic/QuickExtended.h) against the long
// double (binary128) evaluation they stand for, on random numbers of every
// size and on sums made to fall on or next to a tie between two 64-bit reals
// or on a half between two integers: wherever the quick path answers, its
// answer is the long double one. Built by web/CMakeLists.txt, run under node.
#include "core/arithmetic/FloatMath.h"
#include "core/arithmetic/QuickExtended.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

std::mt19937_64 Random(17);

double AnyReal()
{
    std::uniform_real_distribution<double> Mantissa(-1, 1);
    std::uniform_int_distribution<int> Exponent(-60, 60);
    return std::ldexp(Mantissa(Random), Exponent(Random));
}

// Few significant bits: products and sums that land exactly on ties.
double ShortReal()
{
    std::uniform_int_distribution<int> Whole(-4096, 4096);
    std::uniform_int_distribution<int> Exponent(-12, 12);
    return std::ldexp(double(Whole(Random)), Exponent(Random));
}

} // namespace

int main()
{
    long Checked = 0, Quick = 0, Wrong = 0;
    for (int I = 0; I < 2000000; ++I) {
        const bool Short = I % 3 == 0;
        double V[6];
        for (double& Value : V)
            Value = Short ? ShortReal() : AnyReal();
        if (I % 3 == 1) // the third product nearly cancels the first two
            V[5] = -Stored((Extended(V[0]) * V[1] + Extended(V[2]) * V[3]) / V[4])
                   + std::ldexp(AnyReal(), -40);
        double Result;
        const double Expected = Stored(Extended(V[0]) * V[1] + Extended(V[2]) * V[3] + Extended(V[4]) * V[5]);
        if (QuickExtended::SumOfProducts(V[0], V[1], V[2], V[3], V[4], V[5], Result)) {
            ++Quick;
            Wrong += std::memcmp(&Result, &Expected, sizeof Result) != 0;
        }
        // A scale and an offset around whole numbers and halves.
        const double Scale = Short ? ShortReal() : AnyReal() * 1000;
        const double X = Short ? ShortReal() : AnyReal();
        const double Offset = I % 2 ? std::rint(Stored(-Extended(Scale) * X)) + 0.5 + std::ldexp(AnyReal(), -45)
                                    : ShortReal();
        std::int32_t Pixel;
        const Extended Exact = Extended(Scale) * X + Offset;
        const bool Fits = std::rint(Exact) >= -2147483648.0L && std::rint(Exact) <= 2147483647.0L;
        if (Fits && QuickExtended::ScaledAndRounded(Scale, X, Offset, Pixel)) {
            ++Quick;
            Wrong += Pixel != RoundToInt(Exact);
        }
        Checked += 2;
    }
    std::printf("%ld sums checked, %ld by the quick path, %ld of those different from long double\n",
                Checked, Quick, Wrong);
    return Wrong == 0 && Quick > Checked / 2 ? 0 : 1;
}
