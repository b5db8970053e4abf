#include "VectorTarget.h"

#include "core/Clip.h"

#include <algorithm>

namespace {

void SetColour(const TCairoLibrary& Library, cairo_t* Cairo, TColour Colour)
{
    Library.cairo_set_source_rgb(Cairo, Colour.Red / 255.0, Colour.Green / 255.0, Colour.Blue / 255.0);
}

} // namespace

TVectorTarget::TVectorTarget(cairo_t* Cairo, std::int32_t Width, std::int32_t Height)
    : Library(CairoLibrary()), Cairo(Cairo), PictureWidth(Width), PictureHeight(Height)
{
    Library.cairo_set_line_cap(Cairo, CAIRO_LINE_CAP_ROUND);
    Library.cairo_set_line_join(Cairo, CAIRO_LINE_JOIN_ROUND);
}

// The pixel first, column before row, as the raster target maps a point:
// that is where a point that cannot be placed faults.
TVectorTarget::TPlace TVectorTarget::Place(TPoint2D P) const
{
    TPlace Result;
    Result.Pixel.X = Window.ScreenX(P.x);
    Result.Pixel.Y = Window.ScreenY(P.y);
    Result.X = double(Extended(Window.ScaleX) * P.x + Window.OffsetX);
    Result.Y = double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * P.y);
    return Result;
}

bool TVectorTarget::Inside(TScreenPoint P) const
{
    return 0 <= P.X && P.X < PictureWidth && 0 <= P.Y && P.Y < PictureHeight;
}

void TVectorTarget::Clear(TColour Background)
{
    Run.clear();
    SetColour(Library, Cairo, Background);
    Library.cairo_rectangle(Cairo, 0, 0, PictureWidth, PictureHeight);
    Library.cairo_fill(Cairo);
}

// The stroke is clipped to a band a pen width around the page before cairo
// sees it, so that far ends stay within the coordinates cairo takes; what
// the clip cuts off, caps included, lies off the page.
void TVectorTarget::PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth)
{
    const TPlace From = Place(A), To = Place(B);
    const double Width = std::max(PenWidth, 1);
    double X0 = From.X, Y0 = From.Y, X1 = To.X, Y1 = To.Y;
    if (!ClipSegment(X0, Y0, X1, Y1, -Width, -Width, PictureWidth + Width, PictureHeight + Width))
        return;
    SetColour(Library, Cairo, Colour);
    Library.cairo_set_line_width(Cairo, Width);
    if (Dashed) {
        const double Dashes[2] = {3 * Width, 2 * Width};
        Library.cairo_set_dash(Cairo, Dashes, 2, 0);
    }
    Library.cairo_move_to(Cairo, X0, Y0);
    Library.cairo_line_to(Cairo, X1, Y1);
    Library.cairo_stroke(Cairo);
    if (Dashed)
        SetDashed(true); // back to the polylines' dashes
}

void TVectorTarget::StartPolyline(TPoint2D First, TPointKey, TColour Colour)
{
    Run.clear();
    Last = Place(First);
    PolylineColour = Colour;
}

void TVectorTarget::PolylineTo(TPoint2D Next, TPointKey)
{
    const TPlace Far = Place(Next);
    if (Inside(Last.Pixel) && Inside(Far.Pixel)) {
        if (Run.empty())
            Run.push_back(Last);
        Run.push_back(Far);
    } else {
        StrokeRun();
    }
    Last = Far;
}

void TVectorTarget::EndPolyline()
{
    StrokeRun();
}

void TVectorTarget::Finish()
{
    StrokeRun();
}

void TVectorTarget::StrokeRun()
{
    if (Run.size() >= 2) {
        SetColour(Library, Cairo, PolylineColour);
        Library.cairo_set_line_width(Cairo, 1);
        Library.cairo_move_to(Cairo, Run[0].X, Run[0].Y);
        for (std::size_t I = 1; I < Run.size(); ++I)
            Library.cairo_line_to(Cairo, Run[I].X, Run[I].Y);
        Library.cairo_stroke(Cairo);
    }
    Run.clear();
}
