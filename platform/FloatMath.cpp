#include "FloatMath.h"

#include <cmath>

double Stored(Extended Value)
{
    const double Result = static_cast<double>(Value);
    if (std::isinf(Result)) // no infinity is ever an operand: it came from too large a value
        throw EFloatError(FloatFault::Overflow);
    return Result;
}

Extended Divide(Extended Dividend, Extended Divisor)
{
    if (Divisor == 0) {
        if (Dividend == 0 || std::isnan(Dividend))
            throw EFloatError(FloatFault::InvalidOp);
        throw EFloatError(FloatFault::ZeroDivide);
    }
    const Extended Quotient = Dividend / Divisor;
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

std::int32_t RoundToInt(Extended Value)
{
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    const Extended Rounded = std::nearbyint(Value);
    if (!(Rounded >= -2147483648.0L && Rounded <= 2147483647.0L))
        throw EFloatError(FloatFault::InvalidOp);
    return static_cast<std::int32_t>(Rounded);
}
