// Vector pictures as a drawing target: the view's strokes as paths, in a
// space of the target's size in pixels, for whatever writes paths (SVG and
// PDF written as text, cairo drawing smooth lines into a raster).
//
// It shows what the raster target shows. A point is mapped through the world
// window as the raster target maps it, in the same order, so that the same
// point raises the same fault, and a polyline segment is drawn when both its
// ends round to pixels inside the picture, left out otherwise. What is drawn
// lies at the points' unrounded places: column ScaleX * x + OffsetX and row
// OffsetY - ScaleY * y. A polyline's consecutive segments that are drawn
// make one path, one unit wide; a segment left out ends it. A pen stroke is
// PenWidth units wide with round caps, clipped to a band a pen width around
// the page, so that far ends stay within the coordinates a writer takes
// (what the clip cuts off, caps included, lies off the page). Dashed paths
// are 4 units on and 3 off, dashed pen strokes 3 pen widths on and 2 off; a
// filled polygon is filled and outlined in its colour a third of a unit
// wide, so that neighbours leave no seam between them. The points' keys are
// not needed: a point mapped again gives the same pixel and place.
#pragma once

#include "core/drawing/DrawTarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TPathTarget : public TDrawTarget {
public:
    TPathTarget(std::int32_t Width, std::int32_t Height) : PictureWidth(Width), PictureHeight(Height) {}

    std::int32_t Width() const final { return PictureWidth; }
    std::int32_t Height() const final { return PictureHeight; }
    void Clear(TColour Background) final;
    void SetWindow(const TWorldWindow& NewWindow) final { Window = NewWindow; }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) final;
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) final;
    void PolylineTo(TPoint2D Next, TPointKey Key) final;
    void EndPolyline() final { StrokeRun(); }
    void SetDashed(bool Dashed) final;
    void FillPolygon(const TPoint2D* Points, int Count, TColour Colour) final;
    // A text at its unrounded place, handed to the writer's WriteText.
    void Text(const TTextItem& Item) final
    {
        TPlacedText Placed;
        if (PlaceText(Window, Item, Placed))
            WriteText(Placed);
    }
    // The texts a writer that sets no text of its own has kept, in their
    // order, since the page was last painted.
    const std::vector<TPlacedText>& Texts() const { return KeptTexts; }

    // Ends the picture, whole or stopped by a fault: strokes the segments of
    // a polyline that a fault stopped before its end, which the raster has
    // drawn by then (after a fault, the picture is then the raster's), and
    // has the writer write what it has held back.
    void Finish()
    {
        StrokeRun();
        Flush();
    }

protected:
    struct TPathPoint {
        double X, Y;
    };
    // What a writer of paths does: the whole page in one colour; a path
    // through Count points, Width units wide with round caps and joins, solid
    // or (Dashes not null) in dashes of Dashes[0] units on and Dashes[1] off;
    // a closed polygon filled and outlined in its colour a third of a unit
    // wide.
    virtual void PaintPage(TColour Background) = 0;
    virtual void StrokePath(const TPathPoint* Points, std::size_t Count, TColour Colour, double Width,
                            const double* Dashes) = 0;
    virtual void FillPath(const TPathPoint* Points, int Count, TColour Colour) = 0;
    // What the writer has held back, written in the order it came.
    virtual void Flush() {}
    // A text as real text of the file; a writer that does not override it
    // keeps it in Texts for whoever draws them.
    virtual void WriteText(const TPlacedText& Text) { KeptTexts.push_back(Text); }

private:
    struct TPlace { // a point's pixel and its unrounded place
        TScreenPoint Pixel;
        TPathPoint At;
    };
    TPlace Place(TPoint2D P) const;
    TPathPoint Unrounded(TPoint2D P) const;
    bool Inside(TScreenPoint P) const;
    void StrokeRun(); // the joined segments so far, if any

    std::int32_t PictureWidth, PictureHeight;
    TWorldWindow Window;
    TPlace Last{};
    TColour PolylineColour{};
    std::vector<TPathPoint> Run; // the polyline's segments drawn since the last one left out
    std::vector<TPlacedText> KeptTexts;
    bool Dashed = false;
};
