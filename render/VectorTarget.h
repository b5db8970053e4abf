// Vector pictures as a drawing target: the view's strokes drawn with cairo
// onto any of its surfaces (SVG, PDF), in a space of the target's size in
// pixels.
//
// It shows what the raster target shows. A point is mapped through the world
// window as the raster target maps it, in the same order, so that the same
// point raises the same fault, and a polyline segment is drawn when both its
// ends round to pixels inside the picture, left out otherwise. What is drawn
// lies at the points' unrounded places: column ScaleX * x + OffsetX and row
// OffsetY - ScaleY * y. A polyline's consecutive segments that are drawn
// make one stroke, one unit wide; a segment left out ends it. A pen stroke is
// PenWidth units wide with round caps, clipped by the page. The points' keys
// are not needed: a point mapped again gives the same pixel and place.
#pragma once

#include "CairoLibrary.h"
#include "core/DrawTarget.h"

#include <cstdint>
#include <vector>

class TVectorTarget : public TDrawTarget {
public:
    // Draws with Cairo, which the target does not own, onto a picture of
    // Width x Height units.
    TVectorTarget(cairo_t* Cairo, std::int32_t Width, std::int32_t Height);

    std::int32_t Width() const override { return PictureWidth; }
    std::int32_t Height() const override { return PictureHeight; }
    void Clear(TColour Background) override;
    void SetWindow(const TWorldWindow& NewWindow) override { Window = NewWindow; }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) override;
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) override;
    void PolylineTo(TPoint2D Next, TPointKey Key) override;
    void EndPolyline() override;
    // Dashed strokes of 4 units on and 3 off, pen strokes of 3 pen widths
    // on and 2 off; a filled polygon is filled and outlined in its colour a
    // third of a unit wide, so that neighbours leave no seam between them
    // (VectorTargetLook.cpp).
    void SetDashed(bool Dashed) override;
    void FillPolygon(const TPoint2D* Points, int Count, TColour Colour) override;

    // Strokes the segments of a polyline that a fault stopped before its end,
    // which the raster has drawn by then: after a fault, the picture is then
    // the raster's.
    void Finish();

private:
    struct TPlace { // a point's pixel and its unrounded place
        TScreenPoint Pixel;
        double X, Y;
    };
    TPlace Place(TPoint2D P) const;
    bool Inside(TScreenPoint P) const;
    void StrokeRun(); // the joined segments so far, if any

    const TCairoLibrary& Library;
    cairo_t* Cairo;
    std::int32_t PictureWidth, PictureHeight;
    TWorldWindow Window;
    TPlace Last{};
    TColour PolylineColour{};
    std::vector<TPlace> Run; // the polyline's segments drawn since the last one left out
    bool Dashed = false;
};
