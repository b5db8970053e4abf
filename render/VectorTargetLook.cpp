// What the vector target draws for pictures with hidden lines or a filled
// surface: dashed strokes and filled polygons, as paths.
#include "VectorTarget.h"

#include <cmath>

void TVectorTarget::SetDashed(bool NewDashed)
{
    StrokeRun();
    Dashed = NewDashed;
    static const double Dashes[2] = {4, 3};
    Library.cairo_set_dash(Cairo, Dashes, Dashed ? 2 : 0, 0);
}

// The polygon at the points' unrounded places, left out when one of them
// lies beyond any page.
void TVectorTarget::FillPolygon(const TPoint2D* Points, int Count, TColour Colour)
{
    if (Count < 3)
        return;
    StrokeRun();
    const double Far = 1e7;
    for (int k = 0; k < Count; ++k) {
        const double X = double(Extended(Window.ScaleX) * Points[k].x + Window.OffsetX);
        const double Y = double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * Points[k].y);
        if (!(std::fabs(X) < Far && std::fabs(Y) < Far))
            return;
    }
    for (int k = 0; k < Count; ++k) {
        const double X = double(Extended(Window.ScaleX) * Points[k].x + Window.OffsetX);
        const double Y = double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * Points[k].y);
        if (k == 0)
            Library.cairo_move_to(Cairo, X, Y);
        else
            Library.cairo_line_to(Cairo, X, Y);
    }
    Library.cairo_close_path(Cairo);
    Library.cairo_set_source_rgb(Cairo, Colour.Red / 255.0, Colour.Green / 255.0, Colour.Blue / 255.0);
    Library.cairo_fill_preserve(Cairo);
    static const double None[1] = {0};
    Library.cairo_set_dash(Cairo, None, 0, 0);
    Library.cairo_set_line_width(Cairo, 1.0 / 3);
    Library.cairo_stroke(Cairo);
    if (Dashed)
        SetDashed(true);
}
