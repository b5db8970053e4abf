// A target that places every point as the raster target does and draws
// nothing: a picture drawn onto it raises the same fault at the same point
// as on the raster, at the cost of the mapping alone. Whether a view can be
// drawn is found out so, without touching the picture shown.
#pragma once

#include "core/drawing/DrawTarget.h"

class TMapTarget : public TDrawTarget {
public:
    TMapTarget(std::int32_t Width, std::int32_t Height) : PixelsWide(Width), PixelsHigh(Height) {}

    std::int32_t Width() const override { return PixelsWide; }
    std::int32_t Height() const override { return PixelsHigh; }
    void Clear(TColour) override {}
    void SetWindow(const TWorldWindow& NewWindow) override
    {
        Window = NewWindow;
        ForgetPoints();
    }
    void ForgetPoints() override { Mapped.Clear(); }
    void PenLine(TPoint2D A, TPoint2D B, TColour, std::int32_t) override
    {
        Place(A, NoKey);
        Place(B, NoKey);
    }
    void StartPolyline(TPoint2D First, TPointKey Key, TColour) override { Place(First, Key); }
    void PolylineTo(TPoint2D Next, TPointKey Key) override { Place(Next, Key); }
    void EndPolyline() override {}

private:
    void Place(TPoint2D P, TPointKey Key)
    {
        bool Known;
        if (Mapped.Find(Key, Known))
            return;
        (void)Window.ScreenX(P.x);
        (void)Window.ScreenY(P.y);
        Mapped.Keep(Key, true);
    }
    std::int32_t PixelsWide, PixelsHigh;
    TWorldWindow Window;
    TKeyed<bool> Mapped;
};
