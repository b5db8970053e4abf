#include "RasterTarget.h"

#include "Pen.h"
#include "PixelLine.h"

// A clear in the colour of the last one changes only what was drawn since.
void TRasterTarget::Clear(TColour NewBackground)
{
    Raster.FillImage(NewBackground.Red, NewBackground.Green, NewBackground.Blue);
    if (Cleared && NewBackground == Background)
        Changed.Add(Drawn);
    else
        Changed = {0, 0, Raster.Width() - 1, Raster.Height() - 1};
    Drawn = {};
    Cleared = true;
    Background = NewBackground;
}

void TRasterTarget::Touched(TArea Area)
{
    Area.Left = std::max(Area.Left, 0);
    Area.Top = std::max(Area.Top, 0);
    Area.Right = std::min(Area.Right, Raster.Width() - 1);
    Area.Bottom = std::min(Area.Bottom, Raster.Height() - 1);
    Drawn.Add(Area);
    Changed.Add(Area);
}

TArea TRasterTarget::TakeChanged()
{
    const TArea Taken = Changed;
    Changed = {};
    return Taken;
}

void TRasterTarget::Map(TPoint2D A, TPoint2D B, TScreenPoint& PA, TScreenPoint& PB) const
{
    PA.X = Window.ScreenX(A.x);
    PA.Y = Window.ScreenY(A.y);
    PB.X = Window.ScreenX(B.x);
    PB.Y = Window.ScreenY(B.y);
}

void TRasterTarget::PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth)
{
    TScreenPoint PA, PB;
    Map(A, B, PA, PB);
    ::PenLine(Raster, PA, PB, PenWidth, Colour);
    // The pen reaches at most its width beyond the ends' pixels.
    const std::int64_t Reach = std::max(PenWidth, 1);
    const auto Within = [](std::int64_t Value, std::int32_t Size) {
        return std::int32_t(std::clamp<std::int64_t>(Value, -1, Size));
    };
    Touched({Within(std::min<std::int64_t>(PA.X, PB.X) - Reach, Raster.Width()),
             Within(std::min<std::int64_t>(PA.Y, PB.Y) - Reach, Raster.Height()),
             Within(std::max<std::int64_t>(PA.X, PB.X) + Reach, Raster.Width()),
             Within(std::max<std::int64_t>(PA.Y, PB.Y) + Reach, Raster.Height())});
}

TScreenPoint TRasterTarget::MapOnce(TPoint2D P, TPointKey Key)
{
    TScreenPoint Pixel;
    if (Mapped.Find(Key, Pixel))
        return Pixel;
    Pixel.X = Window.ScreenX(P.x);
    Pixel.Y = Window.ScreenY(P.y);
    Mapped.Keep(Key, Pixel);
    return Pixel;
}

void TRasterTarget::StartPolyline(TPoint2D First, TPointKey Key, TColour Colour)
{
    Last = MapOnce(First, Key);
    PolylineColour = Colour;
}

// Each point is mapped once, when its segment first needs it; the segment
// before it has been drawn by then, so a point that cannot be placed stops
// the polyline right there.
void TRasterTarget::PolylineTo(TPoint2D Next, TPointKey Key)
{
    const TScreenPoint Far = MapOnce(Next, Key);
    PixelLine(Raster, Last, Far, PolylineColour);
    Touched({std::min(Last.X, Far.X), std::min(Last.Y, Far.Y), std::max(Last.X, Far.X),
             std::max(Last.Y, Far.Y)});
    Last = Far;
}
