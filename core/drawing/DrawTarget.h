// What a picture is drawn onto. The view hands a target the plane points of
// what it draws, in the order it draws them; the target maps them onto its
// pixels through the world window and draws. A point that cannot be placed
// raises its fault from the target, where the drawing stops.
#pragma once

#include "core/geometry/Geometry.h"
#include "core/geometry/Keyed.h"
#include "core/geometry/WorldWindow.h"

#include <cmath>
#include <cstdint>
#include <string>

// A short text of the picture (a corner's name, an axis's, a number of a
// legend), in a sans-serif font Size pixels high. Its place is the plane
// point Anchor's on the picture, unrounded, moved ShiftX pixels right and
// ShiftY down; the text's box lies against that place as Across and Along
// say: Across -1 its left edge there, 0 its centre, 1 its right edge; Along
// -1 its top there, 0 its middle, 1 its bottom. The box is as wide as the
// font sets the text and reaches TextAscent * Size above the baseline and
// TextDescent * Size below it, which holds the glyphs the program writes
// (letters, digits, parentheses, signs), so that a text placed beside a
// point, its box turned away from it, never covers the point.
struct TTextItem {
    TPoint2D Anchor{};
    double ShiftX = 0, ShiftY = 0;
    int Across = -1, Along = 1;
    double Size = 13;
    TColour Colour{};
    std::string Text; // printable ASCII
};
constexpr double TextAscent = 0.78, TextDescent = 0.24;

// A text item on the picture: the place in pixels (column right, row down),
// the rest as the item has it.
struct TPlacedText {
    double X = 0, Y = 0;
    int Across = -1, Along = 1;
    double Size = 13;
    TColour Colour{};
    std::string Text;

    // The baseline's row, for the box's place Along.
    double Baseline() const
    {
        const double Box = (TextAscent + TextDescent) * Size;
        return Y + TextAscent * Size - (Along + 1) * 0.5 * Box;
    }
    // The left end of a text Width pixels wide, for its place Across.
    double Left(double Width) const { return X - (Across + 1) * 0.5 * Width; }
};

// The item's place through Window, unrounded; false where it does not lie
// at a finite place, when the text is left out.
inline bool PlaceText(const TWorldWindow& Window, const TTextItem& Item, TPlacedText& Placed)
{
    Placed.X = double(Extended(Window.ScaleX) * Item.Anchor.x + Window.OffsetX) + Item.ShiftX;
    Placed.Y = double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * Item.Anchor.y) + Item.ShiftY;
    Placed.Across = Item.Across;
    Placed.Along = Item.Along;
    Placed.Size = Item.Size;
    Placed.Colour = Item.Colour;
    Placed.Text = Item.Text;
    return std::isfinite(Placed.X) && std::isfinite(Placed.Y) && std::fabs(Placed.X) < 1e9 && std::fabs(Placed.Y) < 1e9;
}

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

    // A text of the labels, the axes or a legend, drawn over what is drawn
    // before it; a target that cannot set text leaves it out. Never raises.
    virtual void Text(const TTextItem& /*Item*/) {}
};
