// Vector pictures drawn with cairo onto its surfaces (an image, for smooth
// lines): the paths of core/drawing/PathTarget.h as cairo paths.
//
// On an image of 32-bit pixels that cairo's matrix only shifts, the page and
// the filled polygons are written straight into the pixels: a polygon's
// pixels are those whose centres it covers, as the raster target fills it,
// so that neighbouring triangles of the surface share no pixel and leave no
// seam, with no outline. The surface's outline is smoothed: a side that no
// other polygon shares, and one where the surface folds away from the
// viewer (two polygons share it, both lying on the same side of it), is
// fringed in its polygon's colour, the pixels less than a unit outside it
// blended by their distance, as a stroke a unit wide along it would smooth
// it. The polygons are kept until the next stroke, page or Finish, which
// fills them in their order, each fringed as it is filled. The strokes alone
// are cairo's, smoothed. The target keeps, row by row, the pixels it may
// have drawn on since the page was last painted, and a page painted in the
// colour it already has is painted there only.
#pragma once

#include "CairoLibrary.h"
#include "core/drawing/PathTarget.h"
#include "core/drawing/RasterTarget.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class TVectorTarget : public TPathTarget {
public:
    // Draws with Cairo, which the target does not own, onto a picture of
    // Width x Height units.
    TVectorTarget(cairo_t* Cairo, std::int32_t Width, std::int32_t Height);
    // Hands the pixels written by hand back to cairo.
    ~TVectorTarget() override;

    // The columns Left to Right of a row of the image whose pixels may
    // differ from the page's colour; false when there are none, when nothing
    // has been drawn on the row since the page was painted or the target
    // draws onto no image of its own pixels.
    bool TouchedRow(std::int32_t Row, std::int32_t& Left, std::int32_t& Right) const;
    // The colour of the page last painted.
    TColour Page() const { return PageColour; }

private:
    void PaintPage(TColour Background) override;
    void StrokePath(const TPathPoint* Points, std::size_t Count, TColour Colour, double Width,
                    const double* Dashes) override;
    void FillPath(const TPathPoint* Points, int Count, TColour Colour) override;
    void Flush() override;

    void SetColour(TColour Colour);
    void Trace(const TPathPoint* Points, std::size_t Count);
    // The pixels taken from cairo before they are written by hand, and
    // handed back before cairo draws again.
    void OwnPixels();
    void GivePixelsBack();
    // The polygons kept, filled in their order, their outline fringed.
    void FillKept();
    // The pixels whose centres lie within the convex polygon, in Colour.
    void FillPixels(const TPathPoint* Points, int Count, TColour Colour);
    // The side from A to B of a polygon that lies towards C, smoothed.
    void FringePixels(TPathPoint A, TPathPoint B, TPathPoint C, TColour Colour);
    // A path's pixels: those within Reach of its segments.
    void TouchPath(const TPathPoint* Points, std::size_t Count, double Reach);
    // Pixels Left to Right of a row of the image, clipped to it, that may
    // differ from the page's colour.
    void TouchRow(std::int32_t At, std::int32_t Left, std::int32_t Right)
    {
        Left = std::max(Left, 0);
        Right = std::min(Right, ImageWidth - 1);
        if (Left > Right)
            return;
        std::int32_t& RowFrom = RowLeft[std::size_t(At)];
        std::int32_t& RowTo = RowRight[std::size_t(At)];
        RowFrom = std::min(RowFrom, Left);
        RowTo = std::max(RowTo, Right);
        Dirty.Left = std::min(Dirty.Left, Left);
        Dirty.Right = std::max(Dirty.Right, Right);
        Dirty.Top = std::min(Dirty.Top, At);
        Dirty.Bottom = std::max(Dirty.Bottom, At);
    }
    void TouchSegment(TPathPoint P, TPathPoint Q, double Reach);

    const TCairoLibrary& Library;
    cairo_t* Cairo;

    // The image's pixels, when they can be written by hand (null if not):
    // Row words apart, each 0xAARRGGBB with Alpha in the top byte; a pixel's
    // centre at (Column, Row) + Shift of the paths' units.
    cairo_surface_t* Image = nullptr;
    std::uint32_t* Pixels = nullptr;
    std::ptrdiff_t Row = 0;
    std::int32_t ImageWidth = 0, ImageHeight = 0;
    std::uint32_t Alpha = 0;
    double ShiftX = 0, ShiftY = 0;
    bool Owned = false; // the pixels written by hand since cairo last drew

    // The polygons kept, each Count points from First of the points kept.
    struct TFill {
        std::size_t First;
        int Count;
        TColour Colour;
    };
    std::vector<TFill> Fills;
    std::vector<TPathPoint> FillPoints;
    // A side of a polygon kept: its ends in order, where it starts among the
    // points kept, the side of it the polygon lies on (+1 or -1), and a key
    // made from its ends.
    struct TSide {
        TPathPoint A, B;
        std::size_t Point;
        int Sense;
        std::uint64_t Key;
    };
    std::vector<TSide> Sides;
    std::vector<bool> Outline; // the sides fringed, by where they start among the points kept

    TArea Dirty; // the rows and columns drawn on, within the image
    std::vector<std::int32_t> RowLeft, RowRight; // each row's columns drawn on
    TColour PageColour{};
    bool Painted = false; // the whole page painted once
};
