// What of a picture the patch itself hides. The patch is tessellated finely
// (Cells x Cells squares of the parameter square, two triangles each) and
// seen along the viewing direction: a point is hidden where a triangle lies
// in front of it, nearer the viewer; a triangle seen edge-on, as nearly as
// rounding can tell, covers nothing, so that a patch collapsed to a point
// or a line hides nothing. A point of the net is taken on the
// tessellation, where it lies on the triangles of its cell, which never hide
// it: a net line is hidden only by another part of the patch, as where the
// patch folds over itself. A tangent touches the
// patch at its corner and is hidden wherever another part of the patch lies
// in front, as where it passes behind the patch or pierces it.
//
// The cells are found through a grid of buckets over the picture, each
// listing the cells whose bounds reach it, the nearest first. Where the
// cells of a bucket all turn one way in the picture and the outline of the
// patch winds once around its points, the patch lies there in one layer:
// a point of the net there is seen without a look at any cell, and a net
// segment over such buckets alone is seen whole. The answers are exactly
// those of trying every cell (SetShortcuts), in the picture and in the
// vector figures alike, at any size: nothing is rounded to pixels.
//
// The arithmetic is the tessellation's own, in extended precision, kept apart
// from the drawing's: nothing here changes a number the classic picture is
// drawn with. Numbers beyond a double's range leave it unprepared, when
// nothing is hidden and there is nothing to fill; it never raises.
#pragma once

#include "core/geometry/Axonometry.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Patch.h"

#include <cmath>
#include <cstdint>
#include <vector>

// A part of a segment, 0 <= From < To <= 1 along it, hidden or not.
struct TSpan {
    double From, To;
    bool Hidden;
};

// A triangle of the filled patch, in the drawing plane.
struct TFacet {
    TPoint2D Corner[3];
    double Facing; // |cosine| between its normal and the way to the viewer
    bool Front;    // the side that u and v turn counter-clockwise faces the viewer
    double U, V;   // the parameters of its centroid
    std::int32_t Cell; // which of the patch's triangles it is, the same at every view
};

class TOcclusion {
public:
    // Fine cells a side: with 40, lines near folds are drawn hidden where
    // they are seen, or seen where hidden, by more than a pixel at 500 x 505.
    static constexpr int Cells = 80;
    static constexpr int NetSteps = 20;  // the net's steps a side
    static constexpr int FillStep = 4;   // fine cells to a side of a filled cell
    static_assert(Cells % NetSteps == 0 && Cells % FillStep == 0 && Cells * Cells <= 32767, "cells that fit the net");

    // The tessellation of this table; kept while the table is the same.
    void SetPatch(const TPatch& Patch);
    // The projection of the view (its axis images) for what follows, and how
    // many pixels a unit of the drawing plane spans, which sets how densely
    // segments are probed; what is worked out for it: what hides what
    // (Hiding) and the filled patch (Filling). What is not worked out is
    // empty: nothing hidden, nothing to fill.
    void SetView(const TAxonometry& Axes, double PixelsPerUnit, bool Hiding = true, bool Filling = true);
    bool Ready() const { return Prepared; }
    // The part of the drawing plane the picture shows (X0 to X1, Y0 to Y1;
    // all of it until set). A segment so long that its probes are capped is
    // probed only where its points lie in it or near it: what lies outside
    // is not drawn, and a segment millions of pixels long, of a patch far
    // larger than the picture or zoomed far in, then costs no more than one
    // inside it. Shorter segments are probed whole.
    void SetShown(double X0, double X1, double Y0, double Y1);
    // Whether a point is found seen without looking at the cells where the
    // patch lies in one layer, and a look at a bucket's cells stops at the
    // first behind the point (the default). The answers are the same
    // either way; without, every point is tried on every cell near it.
    void SetShortcuts(bool Use) { Shortcuts = Use; }

    // Whether the patch hides the net's point: on the curve Line (0 to 20) of
    // constant u (ConstantU) or of constant v, at Position steps along it
    // (0 to 20).
    // OnlyShown: a point outside the part shown (SetShown) counts as seen
    // without a look at the cells.
    bool NetPointHidden(bool ConstantU, int Line, double Position, bool OnlyShown = false) const;
    // Whether the patch hides the point P of the tangent drawn at Corner.
    bool TangentPointHidden(TCorner Corner, const TPoint3D& P, bool OnlyShown = false) const;

    // The segment of that net curve from Position Step to Step + 1 (or of the
    // tangent from From to To) in spans of one visibility: probed at most
    // 2 pixels apart, each change of visibility narrowed to 1/32 of that. A
    // part seen or hidden narrower than the probes may be missed; every
    // point of it lies within a pixel of a change.
    void NetSpans(bool ConstantU, int Line, int Step, std::vector<TSpan>& Spans) const;
    void TangentSpans(TCorner Corner, TPoint3D From, TPoint3D To, std::vector<TSpan>& Spans) const;

    // The patch's point nearest the viewer at the plane point (X, Y), by its
    // parameters: the front-most of the triangles that cover (X, Y), as
    // HiddenAt tells what is in front, the place on it made exact by
    // Newton's method on the patch where that stays on the triangle's cells
    // (OcclusionPick.cpp). False where no triangle covers (X, Y), or what
    // hides what is not worked out.
    bool FrontAt(double X, double Y, double& u, double& v) const;

    // The filled patch: (Cells / FillStep)^2 cells of two triangles each,
    // the farthest first, so that drawing them in order leaves the nearest on
    // top. Empty when not ready.
    const std::vector<TFacet>& Facets() const { return Fill; }

    // The unit vector towards the viewer, and a point's depth along it.
    TPoint3D TowardsViewer() const { return {double(Kx), double(Ky), double(Kz)}; }

private:
    struct TVertex {
        double X, Y, Depth;
    };
    struct TFillCell { // a filled triangle: its vertices and its normal
        std::int32_t Vertex[3];
        TPoint3D Normal;
    };
    // The window of cells that does not count: Lo to Hi in u and in v.
    struct TSkip {
        int ILo, IHi, JLo, JHi;
    };
    // OnNet: the point lies on the net, on the cells Skip names; inside
    // the outline (OwnEdge -1), on its edge OwnEdge, or where neither is
    // used (NoEdge).
    static constexpr int NoEdge = -2;
    // The bucket of the grid over the point (X, Y) of the plane; false off
    // the grid or when not ready.
    bool BucketAt(double X, double Y, int& Column, int& Row) const;
    bool HiddenAt(double X, double Y, double Depth, TSkip Skip, bool OnNet, int OwnEdge) const;
    bool SingleLayerAt(double X, double Y, int Bucket, int OwnEdge) const;
    static std::size_t Outline(int k);
    static double Turn(const TVertex& A, const TVertex& B, const TVertex& C);
    // Whether any bucket of columns C0 to C1 and rows R0 to R1 is layered.
    bool Layered(int C0, int C1, int R0, int R1) const
    {
        const auto At = [this](int r, int c) { return LayeredSum[std::size_t(r) * (Grid + 1) + c]; };
        return At(R1 + 1, C1 + 1) - At(R0, C1 + 1) - At(R1 + 1, C0) + At(R0, C0) > 0;
    }
    int BucketColumn(double X) const;
    int BucketRow(double Y) const;
    void ClassifyBuckets();
    void SortByFront();
    std::uint16_t FrontKey(double Depth) const;
    void OrderFacets();
    TVertex Projected(const TPoint3D& P) const;
    // A segment Length units of the plane long in spans, Probe(t, OnlyShown)
    // telling whether its point t (0 to 1) is hidden.
    template <class TProbe>
    void Split(TProbe Probe, double Length, std::vector<TSpan>& Spans) const;

    static constexpr int Side = Cells + 1;
    bool HaveTable = false;
    TPatch Table{};
    bool TableFinite = false;
    std::vector<TPoint3D> Points;     // Side x Side, u major
    double CornerReach[2][2] = {};    // how near its corner a tangent's point is on the patch

    bool Prepared = false;
    bool Shortcuts = true;
    long double Rx = 0, Ry = 0, Rz = 0, Ux = 0, Uy = 0, Uz = 0, Kx = 0, Ky = 0, Kz = 0;
    double Pixels = 1;                // pixels per unit of the plane
    // The part of the plane shown; whether (X, Y) lies in it or within a
    // few pixels of it.
    double ShownX0 = -HUGE_VAL, ShownX1 = HUGE_VAL, ShownY0 = -HUGE_VAL, ShownY1 = HUGE_VAL;
    bool Shown(double X, double Y) const;
    double Eps = 0;                   // depths closer than this are the same
    std::vector<TVertex> Vertices;    // Side x Side
    // The cells by the buckets of a Grid x Grid division of their bounds,
    // each bucket's nearest first.
    static constexpr int Grid = 48;
    double MinX = 0, MinY = 0, BucketsPerX = 0, BucketsPerY = 0;
    struct TCellBox { // a cell's bounds in the plane and its nearest depth, widened
        float Left, Right, Bottom, Top, Front;
    };
    std::vector<TCellBox> Boxes;           // Cells x Cells, u major
    std::vector<std::uint8_t> Covers;      // which of a cell's triangles cover anything: 1 the first, 2 the second
    std::vector<std::int32_t> BucketStart; // Grid x Grid + 1
    std::vector<std::int16_t> BucketCells; // the cells' indices, a * Cells + b
    // How the cells in a bucket turn: 0 no cells, 1 or -1 all as u and v do
    // or all against them, 2 some either way or edge-on.
    std::vector<std::int32_t> BucketTurn;
    std::vector<std::int32_t> BucketEdge;    // whether a cell on the patch's edge is in the bucket
    std::vector<std::int32_t> CentreWinding; // the outline's winding number at the bucket's centre
    std::vector<std::int32_t> OutlineStart;  // Grid x Grid + 1
    std::vector<std::int16_t> OutlineEdges;  // the outline's edges by bucket, k from vertex k to k + 1
    // Buckets where the patch lies in more than one layer, or may, summed
    // over the rectangle from the grid's corner: (Grid + 1) x (Grid + 1).
    std::vector<std::int32_t> LayeredSum;
    // Room for SetView's work, kept from view to view.
    struct TRange { // the buckets a cell's bounds touch
        std::int16_t C0, C1, R0, R1;
    };
    std::vector<TRange> Ranges;
    std::vector<std::uint16_t> FrontKeys;   // each cell's nearest depth, coarsely (FrontKey)
    double KeyTop = 0, KeyScale = 0, KeyMargin = 0;
    std::vector<std::int16_t> ByFront, Sorting;
    std::vector<std::int16_t> VertexColumn, VertexRow;
    std::vector<std::int32_t> Cursor;
    std::vector<std::int32_t> Winding; // Grid x (Grid + 1)
    struct TKeyed { // a filled triangle's place in the order
        double Depth;
        std::int32_t Index;
    };
    std::vector<TKeyed> FacetOrder;
    std::vector<TFillCell> FillCells; // of the table
    std::vector<TFacet> Fill;
};
