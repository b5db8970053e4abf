// The raster as a drawing target: plane points are mapped to pixels with the
// world window's rounding, polyline segments are drawn by PixelLine, whole or
// not at all, and pen strokes by the round pen.
#pragma once

#include "DrawTarget.h"
#include "Raster.h"

#include <algorithm>

// A rectangle of pixels, edges included; empty when Right < Left.
struct TArea {
    std::int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;

    bool Empty() const { return Right < Left || Bottom < Top; }
    void Add(const TArea& Other)
    {
        if (Other.Empty())
            return;
        if (Empty()) {
            *this = Other;
            return;
        }
        Left = std::min(Left, Other.Left);
        Top = std::min(Top, Other.Top);
        Right = std::max(Right, Other.Right);
        Bottom = std::max(Bottom, Other.Bottom);
    }
};

class TRasterTarget : public TDrawTarget {
public:
    explicit TRasterTarget(TRaster& Raster) : Raster(Raster) {}

    std::int32_t Width() const override { return Raster.Width(); }
    std::int32_t Height() const override { return Raster.Height(); }
    void Clear(TColour Background) override;
    void SetWindow(const TWorldWindow& NewWindow) override
    {
        Window = NewWindow;
        Mapped.Clear();
    }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) override;
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) override;
    void PolylineTo(TPoint2D Next, TPointKey Key) override;
    void EndPolyline() override {}

    // A's column, A's row, B's column, B's row, in this order.
    void Map(TPoint2D A, TPoint2D B, TScreenPoint& PA, TScreenPoint& PB) const;

    // The pixels that may have changed since the last call: what was written
    // and what a clear gave back to the background. A window showing the
    // raster repaints only these.
    TArea TakeChanged();

private:
    // Pixels written: since the last clear, and since the last TakeChanged.
    void Touched(TArea Area);
    TArea Drawn, Changed;
    bool Cleared = false;
    TColour Background{};

    // A's column, then its row; kept by its key for this picture.
    TScreenPoint MapOnce(TPoint2D P, TPointKey Key);
    TKeyed<TScreenPoint> Mapped;
    TRaster& Raster;
    TWorldWindow Window;
    TScreenPoint Last{}; // the pixel of the polyline's last point
    TColour PolylineColour{};
};
