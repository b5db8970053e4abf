// The scene: the coefficient table, the viewing angles, and the drawing of the
// whole picture, the eight corner tangent vectors and the net of 21 + 21
// isoparametric curves, through a view onto its target.
#pragma once

#include "Curvature.h"
#include "Draw3D.h"
#include "Look.h"
#include "Net.h"
#include "Occlusion.h"
#include "Palette.h"
#include "Patch.h"

// A tangent vector is drawn on the far side of its corner from the patch:
// one that belongs to parameter value 0 (the sides u = 0 and v = 0) from the
// corner backwards, to P - T; one that belongs to 1 forwards, to P + T.
// Side is -1 or +1 accordingly, Tip the far end, each coordinate the corner's
// plus Side times the vector's, stored.
int TangentSide(TCorner Corner, TRole Role);
TPoint3D TangentTip(const TPatch& Table, TCorner Corner, TRole Role);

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
    // Hidden lines, the filled surface and smooth lines (core/Look.h): the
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
    // rest, or left out. The labels, the axes and a curvature look's legend
    // (core/Annotations.h) come last, over the rest.
    void DrawSurface(double Alfa, double Beta);

    // The curvature of the look's kind at the filled patch's triangles, by
    // TFacet::Cell, and the legend's range, for the picture drawn last with
    // a curvature look.
    const TCurvatureField& Curvature() const { return CurvatureField; }

private:
    void DrawTangent(TCorner Corner, TRole Role, TColour Colour);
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
