// The mapping of a world window, a rectangle of the drawing plane, onto the
// columns and rows of a picture.
#pragma once

#include "core/arithmetic/FloatMath.h"
#include "core/arithmetic/QuickExtended.h"

#include <cstdint>

// Column = ScaleX * x + OffsetX and row = OffsetY - ScaleY * y, evaluated in
// extended precision and rounded to the nearest 32-bit integer, ties to even.
// All four are zero until the first SetWindow: every point is then pixel 0, 0.
struct TWorldWindow {
    double ScaleX = 0, ScaleY = 0; // pixels per world unit
    double OffsetX = 0, OffsetY = 0; // the column of x = 0 and the row of y = 0

    // Maps X1 to column 0 and X2 to column Width, Y2 to row 0 and Y1 to row
    // Height. Each field is stored as soon as it is computed, so a fault
    // leaves the fields before it with their new values.
    void SetWindow(double X1, double X2, double Y1, double Y2, std::int32_t Width,
                   std::int32_t Height);

    // The column of x and the row of y into Result; false where the value
    // does not fit in 32 bits, where ScreenX and ScreenY fault.
    bool Column(double x, std::int32_t& Result) const
    {
#ifdef __EMSCRIPTEN__
        if (QuickExtended::ScaledAndRounded(ScaleX, x, OffsetX, Result))
            return true;
#endif
        return RoundsToInt(Extended(ScaleX) * x + OffsetX, Result);
    }
    bool Row(double y, std::int32_t& Result) const
    {
#ifdef __EMSCRIPTEN__
        if (QuickExtended::ScaledAndRounded(-ScaleY, y, OffsetY, Result)) // the product's sign turned
            return true;
#endif
        return RoundsToInt(Extended(OffsetY) - Extended(ScaleY) * y, Result);
    }
    std::int32_t ScreenX(double x) const
    {
        std::int32_t Result;
        if (!Column(x, Result))
            throw EFloatError(FloatFault::InvalidOp);
        return Result;
    }
    std::int32_t ScreenY(double y) const
    {
        std::int32_t Result;
        if (!Row(y, Result))
            throw EFloatError(FloatFault::InvalidOp);
        return Result;
    }
};

// The top edge that gives square world units to the window X1, X2, Y1 on a
// picture of Width x Height pixels: Y1 + (X2 - X1) * Height / Width, in
// extended precision, stored once. No width is a division by zero.
inline double SquareTop(double X1, double X2, double Y1, std::int32_t Width, std::int32_t Height)
{
    return Stored(Divide((Extended(X2) - X1) * Extended(Height), Extended(Width)) + Y1);
}
