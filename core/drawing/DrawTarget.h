// What a picture is drawn onto. The view hands a target the plane points of
// what it draws, in the order it draws them; the target maps them onto its
// pixels through the world window and draws. A point that cannot be placed
// raises its fault from the target, where the drawing stops.
#pragma once

#include "core/geometry/Geometry.h"
#include "core/geometry/Keyed.h"
#include "core/geometry/WorldWindow.h"

#include <cstdint>

class TDrawTarget {
public:
    virtual ~TDrawTarget() = default;

    // The size of the picture in pixels, onto which the world window is mapped.
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;

    // Starts a new picture of one colour.
    virtual void Clear(TColour Background) = 0;

    // The mapping for what follows; it forgets the pixels of keyed points.
    virtual void SetWindow(const TWorldWindow& Window) = 0;
    // Forgets the pixels kept for keyed points: the points' plane positions
    // are about to change (a new projection).
    virtual void ForgetPoints() {}

    // A stroke of a round pen PenWidth pixels wide from A to B.
    virtual void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) = 0;

    // A polyline of straight one-pixel segments: its first point, then each
    // further point, which closes a segment, then the end. A point may carry
    // a key (NoKey if not): within one picture, the same key is the same
    // point, whose pixel a target may keep.
    virtual void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) = 0;
    virtual void PolylineTo(TPoint2D Next, TPointKey Key) = 0;
    virtual void EndPolyline() = 0;
    // A whole polyline of Count points at once (Keys may be null: no keys),
    // as the three calls above draw it, point by point: a point that cannot
    // be placed stops it right there with its fault. A target may draw it
    // faster in one go; by default it makes those calls.
    virtual void Polyline(const TPoint2D* Points, const TPointKey* Keys, int Count, TColour Colour)
    {
        if (Count < 1)
            return;
        StartPolyline(Points[0], Keys ? Keys[0] : NoKey, Colour);
        for (int k = 1; k < Count; ++k)
            PolylineTo(Points[k], Keys ? Keys[k] : NoKey);
        EndPolyline();
    }

    // The net of Side x Side points, Grid[i * Side + k] its point (i, k):
    // Side polylines along i, then Side along k, each point keyed by its
    // place in the grid, as Polyline draws them one after another. A target
    // may draw it faster in one go; by default it makes those calls.
    static constexpr int NetSideCapacity = 32;
    virtual void Net(const TPoint2D* Grid, int Side, TColour Colour)
    {
        if (Side < 1 || Side > NetSideCapacity)
            return;
        TPoint2D Curve[NetSideCapacity];
        TPointKey Keys[NetSideCapacity];
        for (int i = 0; i < Side; ++i) {
            for (int k = 0; k < Side; ++k)
                Keys[k] = i * Side + k;
            Polyline(Grid + i * Side, Keys, Side, Colour);
        }
        for (int k = 0; k < Side; ++k) {
            for (int i = 0; i < Side; ++i) {
                Curve[i] = Grid[i * Side + k];
                Keys[i] = i * Side + k;
            }
            Polyline(Curve, Keys, Side, Colour);
        }
    }

    // What a picture drawn with hidden lines or a filled surface uses besides
    // (core/drawing/Look.h); the classic picture never calls them. A target that
    // cannot do them does what the defaults do.
    //
    // Whether the polylines and pen strokes that follow are dashed; they are
    // solid until it is set.
    virtual void SetDashed(bool) {}
    // A convex polygon of Count plane points filled in one colour, without
    // an outline; a polygon with a point that cannot be placed is left out.
    virtual void FillPolygon(const TPoint2D* /*Points*/, int /*Count*/, TColour /*Colour*/) {}
};
