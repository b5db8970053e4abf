// Extended-precision arithmetic with the processor's three enabled faults.
//
// Every intermediate value is a `long double` (x87 extended: 64-bit mantissa).
// A value is rounded to a 64-bit real only where the program stores it, and
// the operations that can fault check their operands explicitly and throw
// EFloatError instead of producing an infinity or a NaN.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#ifdef __EMSCRIPTEN__
// WebAssembly has no 64-bit-mantissa type: its long double is IEEE binary128
// (113-bit mantissa). Every value the program stores is rounded to a 64-bit
// real, and both types hold the few operations before a store to far more
// bits than a 64-bit real has, so the stored values (and the pictures) are
// the same but where an extended result falls on a tie between two 64-bit
// reals (doc/design.md, "The arithmetic").
static_assert(std::numeric_limits<long double>::digits == 113,
              "the WebAssembly build expects long double as IEEE binary128");
#else
static_assert(std::numeric_limits<long double>::digits == 64,
              "Kivotel needs the x87 extended type: long double with a 64-bit mantissa");
#endif
static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE binary64");

using Extended = long double;

// The one exception type of the three floating-point faults.
class EFloatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace FloatFault {
inline const char* const ZeroDivide = "Floating point division by zero";
inline const char* const InvalidOp = "Invalid floating point operation";
inline const char* const Overflow = "Floating point overflow";
}

// Rounds an extended value to a 64-bit real, as a store to memory does.
// A value too large for a 64-bit real is an overflow fault; underflow
// to a subnormal or to zero is silent. Inline: the drawing stores values
// by the thousand per picture.
inline double Stored(Extended Value)
{
    const double Result = static_cast<double>(Value);
    if (std::isinf(Result)) // no infinity is ever an operand: it came from too large a value
        throw EFloatError(FloatFault::Overflow);
    return Result;
}

// Extended division. A zero divisor faults: 0 / 0 is invalid, anything else
// over zero is a division by zero.
Extended Divide(Extended Dividend, Extended Divisor);

// Extended square root; a negative argument is an invalid operation.
Extended SquareRoot(Extended Value);

// Extended sine and cosine of an angle in radians.
Extended Sine(Extended Angle);
Extended Cosine(Extended Angle);

// The nearest 32-bit signed integer, ties to even, into Result; false, and
// Result unchanged, for NaN or a value that does not fit.
inline bool RoundsToInt(Extended Value, std::int32_t& Result)
{
    // rint rounds in the current mode, which is to nearest, ties to even; it
    // compiles to the processor's own rounding instruction. (nearbyint gives
    // the same value but is a library call that guards the inexact flag,
    // which nothing here reads.)
    const Extended Rounded = std::rint(Value);
    if (!(Rounded >= -2147483648.0L && Rounded <= 2147483647.0L))
        return false;
    // A whole number of 32 bits is exact as a 64-bit real, whose conversion
    // needs no change of the extended unit's rounding mode.
    Result = static_cast<std::int32_t>(static_cast<double>(Rounded));
    return true;
}

// The same, where NaN or a value that does not fit is an invalid operation.
inline std::int32_t RoundToInt(Extended Value)
{
    std::int32_t Result;
    if (!RoundsToInt(Value, Result))
        throw EFloatError(FloatFault::InvalidOp);
    return Result;
}
