#include "RasterTarget.h"

#include "Pen.h"
#include "PixelLine.h"

void TRasterTarget::Clear(TColour Background)
{
    Raster.FillImage(Background.Red, Background.Green, Background.Blue);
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
    Last = Far;
}
