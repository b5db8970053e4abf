/*
 * Turns drawing calls into paths for a writer. Each point gets a rounded pixel, which decides
 * whether a polyline segment is drawn, and an unrounded place, which is what the writer receives.
 * Segments gather in Run until StrokeRun hands them over as one path; StartPolyline must come
 * first, as it sets Last and the colour.
 */
#include "core/drawing/PathTarget.h"

#include "core/geometry/Clip.h"

#include <algorithm>
#include <cmath>

TPathTarget::TPathPoint TPathTarget::Unrounded(TPoint2D P) const
{
    return {double(Extended(Window.ScaleX) * P.x + Window.OffsetX),
            double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * P.y)};
}

// The pixel first, column before row, as the raster target maps a point:
// that is where a point that cannot be placed faults.
TPathTarget::TPlace TPathTarget::Place(TPoint2D P) const
{
    TPlace Result;
    Result.Pixel.X = Window.ScreenX(P.x);
    Result.Pixel.Y = Window.ScreenY(P.y);
    Result.At = Unrounded(P);
    return Result;
}

bool TPathTarget::Inside(TScreenPoint P) const
{
    return 0 <= P.X && P.X < PictureWidth && 0 <= P.Y && P.Y < PictureHeight;
}

void TPathTarget::Clear(TColour Background)
{
    Run.clear();
    KeptTexts.clear();
    PaintPage(Background);
}

void TPathTarget::PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth)
{
    // Both ends are placed before the clip, so a fault is raised even for a stroke wholly off the
    // page.
    const TPlace From = Place(A), To = Place(B);
    const double Width = std::max(PenWidth, 1);
    TPathPoint Ends[2] = {From.At, To.At};
    if (!ClipSegment(Ends[0].X, Ends[0].Y, Ends[1].X, Ends[1].Y, -Width, -Width, PictureWidth + Width,
                     PictureHeight + Width))
        return;
    const double Dashes[2] = {3 * Width, 2 * Width};
    StrokePath(Ends, 2, Colour, Width, Dashed ? Dashes : nullptr);
}

void TPathTarget::StartPolyline(TPoint2D First, TPointKey, TColour Colour)
{
    Run.clear();
    Last = Place(First);
    PolylineColour = Colour;
}

void TPathTarget::PolylineTo(TPoint2D Next, TPointKey)
{
    const TPlace Far = Place(Next);
    if (Inside(Last.Pixel) && Inside(Far.Pixel)) {
        // A new run needs its near end too: two drawn segments make three points.
        if (Run.empty())
            Run.push_back(Last.At);
        Run.push_back(Far.At);
    } else {
        StrokeRun();
    }
    // Moves on even past a segment left out, so the next one starts from its true end.
    Last = Far;
}

void TPathTarget::StrokeRun()
{
    static const double Dashes[2] = {4, 3};
    if (Run.size() >= 2)
        StrokePath(Run.data(), Run.size(), PolylineColour, 1, Dashed ? Dashes : nullptr);
    Run.clear();
}

void TPathTarget::SetDashed(bool NewDashed)
{
    // StrokeRun reads Dashed, so waiting segments go out under the old setting first.
    StrokeRun();
    Dashed = NewDashed;
}

// The polygon at the points' unrounded places, left out when one of them
// lies beyond any page.
void TPathTarget::FillPolygon(const TPoint2D* Points, int Count, TColour Colour)
{
    constexpr int Most = 16;
    if (Count < 3 || Count > Most)
        return;
    // Waiting segments are stroked first, so that the polygon covers them.
    StrokeRun();
    const double Far = 1e7;
    TPathPoint Corners[Most];
    for (int k = 0; k < Count; ++k) {
        Corners[k] = Unrounded(Points[k]);
        // Negated so that a NaN, which fails every comparison, is also left out.
        if (!(std::fabs(Corners[k].X) < Far && std::fabs(Corners[k].Y) < Far))
            return;
    }
    FillPath(Corners, Count, Colour);
}
