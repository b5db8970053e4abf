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

void TRasterTarget::StartPolyline(TPoint2D First, TColour Colour)
{
    const std::int32_t X = Window.ScreenX(First.x);
    Last = {X, Window.ScreenY(First.y)};
    PolylineColour = Colour;
}

// Each point is mapped once, when its segment first needs it; the segment
// before it has been drawn by then, so a point that cannot be placed stops
// the polyline right there.
void TRasterTarget::PolylineTo(TPoint2D Next)
{
    const std::int32_t X = Window.ScreenX(Next.x);
    const TScreenPoint Far{X, Window.ScreenY(Next.y)};
    PixelLine(Raster, Last, Far, PolylineColour);
    Last = Far;
}
