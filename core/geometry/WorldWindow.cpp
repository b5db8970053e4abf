/*
 * Derives the scales, then from them the offsets, that turn world coordinates into pixel columns
 * and rows.
 */
#include "core/geometry/WorldWindow.h"

void TWorldWindow::SetWindow(double X1, double X2, double Y1, double Y2, std::int32_t Width,
                             std::int32_t Height)
{
    const Extended W = Width;
    const Extended H = Height;
    ScaleX = Stored(Divide(W, Extended(X2) - X1));
    ScaleY = Stored(Divide(H, Extended(Y2) - Y1));
    // The offsets use the scales as rounded to double, so both scales must be stored first.
    OffsetX = Stored(-Extended(X1) * ScaleX);
    OffsetY = Stored(Extended(Y2) * ScaleY);
}
