// The scene: the coefficient table, the viewing angles, and the drawing of the
// whole picture, the eight corner tangent vectors and the net of 21 + 21
// isoparametric curves, through a view onto its target.
#pragma once

#include "core/drawing/Curvature.h"
#include "core/drawing/Draw3D.h"
#include "core/drawing/Look.h"
#include "core/drawing/Palette.h"
#include "core/geometry/BezierNet.h"
#include "core/geometry/Net.h"
#include "core/geometry/Patch.h"
#include "core/visibility/Occlusion.h"

// A tangent vector is drawn on the far side of its corner from the patch:
// one that belongs to parameter value 0 (the sides u = 0 and v = 0) from the
// corner backwards, to P - T; one that belongs to 1 forwards, to P + T.
// Side is -1 or +1 accordingly, Tip the far end, each coordinate the corner's
// plus Side times the vector's, stored.
int TangentSide(TCorner Corner, TRole Role);
TPoint3D TangentTip(const TPatch& Table, TCorner Corner, TRole Role);

// A twist vector, when shown, is drawn from its corner P along the twist, a
// ninth of its length: to P + Puv / 9, each coordinate the corner's plus the
// twist's ninth, in extended precision, stored. A ninth is how far the twist
// moves the inner control point next to its corner in the Bezier form
// (core/geometry/BezierNet.h), and draws a typical twist about as long as a tangent
// (a dome of twists 2400 beside tangents 300 draws them 267 long).
constexpr int TwistShare = 9;
TPoint3D TwistTip(const TPatch& Table, TCorner Corner);
// The width in pixels of the dots that mark the control points.
constexpr std::int32_t ControlMarkWidth = 5;

// The parameter values a sweep of the net steps through: 0, then each the
// one before plus Step, the sum stored, while within 1 + Step, the bound
// formed in extended precision (21 values at a step of 0.05, the last 2^-52
// above 1); and the first value beyond them. The same for every picture, so
// worked out once for the step in use.
struct TSweep {
    double Step = 0;
    int Count = -1; // none worked out yet
    double Values[PolyCapacity];
    double Beyond = 0;
};
const TSweep& SweepOf(double Step);

// The step of both of the net's sweeps.
constexpr double NetStep = 0.05;

class TScene {
public:
    explicit TScene(TDrawTarget& Target) : View(Target) {}

    TDraw3D View;
    // Viewing angles in degrees: horizontal, vertical. Zero until set.
    double Alfa = 0;
    double Beta = 0;
    TPalette Palette = DefaultPalette;
    // Hidden lines, the filled surface and smooth lines (core/drawing/Look.h): the
    // classic picture until set. Redraw draws with what is set; a target that
    // cannot smooth draws sharp lines.
    TLook Look;
    // What the patch hides in the picture drawn last with hidden lines or a
    // filled surface.
    const TOcclusion& Occlusion() const { return Hiding; }

    // The table drawn from: all zero until the first fill.
    const TPatch& Coefficients() const { return Table; }
    void FillCoefficients(const TPatch& Patch);

    // A new picture: the target cleared to the background, then DrawSurface
    // with the scene's angles.
    void Redraw();

    // The whole picture for these angles, onto what the target holds: the top
    // edge Y2 derived for square world units on the target, the mapping and
    // the projection set, the tangents drawn with the pen, then the net. With
    // a look other than the classic one, the filled surface comes first, and
    // the hidden parts of the lines are drawn dashed and lighter before the
    // rest, or left out. The overlays shown (Look.Overlays) come in with the
    // lines: the control net, dashed, and its dots first, under everything
    // else; the twists, with the pen, after the tangents.
    // rest, or left out. The labels, the axes and a curvature look's legend
    // (core/drawing/Annotations.h) come last, over the rest.
    void DrawSurface(double Alfa, double Beta);

    // The curvature of the look's kind at the filled patch's triangles, by
    // TFacet::Cell, and the legend's range, for the picture drawn last with
    // a curvature look.
    const TCurvatureField& Curvature() const { return CurvatureField; }

private:
    void DrawTangent(TCorner Corner, TRole Role, TColour Colour);
    void DrawControlNet();
    void DrawTwists();
    void DrawLines();
    void DrawLooked();
    void DrawParted();
    void DrawAnnotations();
    // The curvature field of the table and the look's kind, worked out
    // again only when either changed.
    void UpdateCurvature();
    TOcclusion Hiding;
    TCurvatureField CurvatureField;
    TPatch CurvatureTable{};
    TSurfaceFill CurvatureKind = TSurfaceFill::None;
    TPatch Table{};
    TPolyPoints Curve; // a curve's points on their way to Polyline3D
    TNet Net;
};
