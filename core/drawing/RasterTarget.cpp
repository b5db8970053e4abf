#include "core/drawing/RasterTarget.h"

#include "core/drawing/Pen.h"
#include "core/drawing/PixelLine.h"

// A clear in the colour of the last one changes only what was drawn since,
// and when nothing but this target has written the raster since, only that is
// cleared: the rest still has the colour.
void TRasterTarget::Clear(TColour NewBackground)
{
    const TArea Since = Drawn.Within(Raster.Width(), Raster.Height());
    const TOwn Own(*this);
    if (!Foreign && NewBackground == Background) {
        if (!Since.Empty())
            Raster.FillArea(Since.Left, Since.Top, Since.Right, Since.Bottom, NewBackground);
        Cleared.Add(Since);
    } else {
        Raster.FillImage(NewBackground.Red, NewBackground.Green, NewBackground.Blue);
        Cleared = {0, 0, Raster.Width() - 1, Raster.Height() - 1};
    }
    Drawn = {};
    PlacedTexts.clear();
    Background = NewBackground;
    Foreign = false;
}

TArea TRasterTarget::TakeChanged()
{
    TArea Changed = Cleared;
    Changed.Add(Drawn.Within(Raster.Width(), Raster.Height()));
    Cleared = {};
    return Changed.Empty() ? TArea{} : Changed;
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
    const TOwn Own(*this);
    TScreenPoint PA, PB;
    Map(A, B, PA, PB);
    if (DashedLines)
        DashedPenLine(PA, PB, PenWidth, Colour);
    else
        ::PenLine(Raster, PA, PB, PenWidth, Colour);
    // The pen reaches at most its width beyond the ends' pixels.
    const std::int64_t Reach = std::max(PenWidth, 1);
    for (const TScreenPoint End : {PA, PB})
        for (const std::int64_t Dx : {-Reach, Reach})
            Drawn.Include({std::int32_t(std::clamp<std::int64_t>(End.X + Dx, -1, Raster.Width())),
                           std::int32_t(std::clamp<std::int64_t>(End.Y + Dx, -1, Raster.Height()))});
}

inline TScreenPoint TRasterTarget::MapOnce(TPoint2D P, TPointKey Key)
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
    Drawn.Include(Last);
    DashPhase = 0;
    PolylineColour = Colour;
}

// Each point is mapped once, when its segment first needs it; the segment
// before it has been drawn by then, so a point that cannot be placed stops
// the polyline right there.
void TRasterTarget::PolylineTo(TPoint2D Next, TPointKey Key)
{
    const TOwn Own(*this);
    const TScreenPoint Far = MapOnce(Next, Key);
    if (DashedLines)
        DashedPixelLine(Last, Far);
    else
        PixelLine(Raster, Last, Far, PolylineColour);
    Drawn.Include(Far);
    Last = Far;
}

// The three calls in one loop. The pixels drawn on are gathered apart and
// added once, also when a point cannot be placed.
void TRasterTarget::Polyline(const TPoint2D* Points, const TPointKey* Keys, int Count, TColour Colour)
{
    if (Count < 1)
        return;
    if (DashedLines) {
        TDrawTarget::Polyline(Points, Keys, Count, Colour);
        return;
    }
    const TOwn Own(*this);
    PolylineColour = Colour;
    DashPhase = 0;
    TArea Ends;
    TScreenPoint Near{};
    try {
        Near = MapOnce(Points[0], Keys ? Keys[0] : NoKey);
        Ends.Include(Near);
        for (int k = 1; k < Count; ++k) {
            const TScreenPoint Far = MapOnce(Points[k], Keys ? Keys[k] : NoKey);
            PixelLine(Raster, Near, Far, Colour);
            Ends.Include(Far);
            Near = Far;
        }
    } catch (...) {
        Drawn.Add(Ends);
        throw;
    }
    Drawn.Add(Ends);
    Last = Near;
}

// Every point is mapped first; the net is then walked row by row and column
// by column from those pixels. Where a point cannot be placed, the net is
// drawn curve by curve instead, which stops at that point with its fault as
// the polylines do.
void TRasterTarget::Net(const TPoint2D* Grid, int Side, TColour Colour)
{
    if (DashedLines || Side < 1 || Side > NetSideCapacity) {
        TDrawTarget::Net(Grid, Side, Colour);
        return;
    }
    TScreenPoint Pixels[NetSideCapacity * NetSideCapacity];
    TArea Ends;
    for (int n = 0; n < Side * Side; ++n) {
        if (!Window.Column(Grid[n].x, Pixels[n].X) || !Window.Row(Grid[n].y, Pixels[n].Y)) {
            TDrawTarget::Net(Grid, Side, Colour);
            return;
        }
        Ends.Include(Pixels[n]);
    }
    const TOwn Own(*this);
    for (int i = 0; i < Side; ++i)
        for (int k = 1; k < Side; ++k)
            PixelLine(Raster, Pixels[i * Side + k - 1], Pixels[i * Side + k], Colour);
    for (int k = 0; k < Side; ++k)
        for (int i = 1; i < Side; ++i)
            PixelLine(Raster, Pixels[(i - 1) * Side + k], Pixels[i * Side + k], Colour);
    Drawn.Add(Ends);
    Last = Pixels[Side * Side - 1];
    PolylineColour = Colour;
    DashPhase = 0;
}
