#include "VectorTarget.h"

namespace {
const double Solid[1] = {0}; // a dash list for cairo_set_dash of no dashes
}

TVectorTarget::TVectorTarget(cairo_t* Cairo, std::int32_t Width, std::int32_t Height)
    : TPathTarget(Width, Height), Library(CairoLibrary()), Cairo(Cairo)
{
    Library.cairo_set_line_cap(Cairo, CAIRO_LINE_CAP_ROUND);
    Library.cairo_set_line_join(Cairo, CAIRO_LINE_JOIN_ROUND);
}

void TVectorTarget::SetColour(TColour Colour)
{
    Library.cairo_set_source_rgb(Cairo, Colour.Red / 255.0, Colour.Green / 255.0, Colour.Blue / 255.0);
}

void TVectorTarget::Trace(const TPathPoint* Points, std::size_t Count)
{
    Library.cairo_move_to(Cairo, Points[0].X, Points[0].Y);
    for (std::size_t I = 1; I < Count; ++I)
        Library.cairo_line_to(Cairo, Points[I].X, Points[I].Y);
}

void TVectorTarget::PaintPage(TColour Background)
{
    SetColour(Background);
    Library.cairo_rectangle(Cairo, 0, 0, Width(), Height());
    Library.cairo_fill(Cairo);
}

void TVectorTarget::StrokePath(const TPathPoint* Points, std::size_t Count, TColour Colour, double Width,
                               const double* Dashes)
{
    SetColour(Colour);
    Library.cairo_set_line_width(Cairo, Width);
    Library.cairo_set_dash(Cairo, Dashes ? Dashes : Solid, Dashes ? 2 : 0, 0);
    Trace(Points, Count);
    Library.cairo_stroke(Cairo);
}

void TVectorTarget::FillPath(const TPathPoint* Points, int Count, TColour Colour)
{
    Trace(Points, std::size_t(Count));
    Library.cairo_close_path(Cairo);
    SetColour(Colour);
    Library.cairo_fill_preserve(Cairo);
    Library.cairo_set_dash(Cairo, Solid, 0, 0);
    Library.cairo_set_line_width(Cairo, 1.0 / 3);
    Library.cairo_stroke(Cairo);
}
