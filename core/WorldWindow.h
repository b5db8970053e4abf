// The mapping of a world window, a rectangle of the drawing plane, onto the
// columns and rows of a picture.
#pragma once

#include "FloatMath.h"
#include "QuickExtended.h"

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

#ifdef __EMSCRIPTEN__
    std::int32_t ScreenX(double x) const
    {
        std::int32_t Column;
        if (QuickExtended::ScaledAndRounded(ScaleX, x, OffsetX, Column))
            return Column;
        return RoundToInt(Extended(ScaleX) * x + OffsetX);
    }
    std::int32_t ScreenY(double y) const
    {
        std::int32_t Row; // OffsetY - ScaleY * y, the product's sign turned
        if (QuickExtended::ScaledAndRounded(-ScaleY, y, OffsetY, Row))
            return Row;
        return RoundToInt(Extended(OffsetY) - Extended(ScaleY) * y);
    }
#else
    std::int32_t ScreenX(double x) const { return RoundToInt(Extended(ScaleX) * x + OffsetX); }
    std::int32_t ScreenY(double y) const
    {
        return RoundToInt(Extended(OffsetY) - Extended(ScaleY) * y);
    }
#endif
};
