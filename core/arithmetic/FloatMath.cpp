/*
 * Division and square root check their operands and throw EFloatError on a fault; sine and cosine
 * pass straight to the library.
 */
#include "core/arithmetic/FloatMath.h"

#include <cmath>

Extended Divide(Extended Dividend, Extended Divisor)
{
    if (Divisor == 0) {
        if (Dividend == 0 || std::isnan(Dividend))
            throw EFloatError(FloatFault::InvalidOp);
        throw EFloatError(FloatFault::ZeroDivide);
    }
    const Extended Quotient = Dividend / Divisor;
    // An infinite dividend may give an infinite quotient; only a finite one doing so is an
    // overflow.
    if (std::isinf(Quotient) && !std::isinf(Dividend))
        throw EFloatError(FloatFault::Overflow);
    return Quotient;
}

Extended SquareRoot(Extended Value)
{
    if (Value < 0)
        throw EFloatError(FloatFault::InvalidOp);
    return std::sqrt(Value);
}

Extended Sine(Extended Angle)
{
    return std::sin(Angle);
}

Extended Cosine(Extended Angle)
{
    return std::cos(Angle);
}
