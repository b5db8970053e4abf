// The scene: the coefficient table, the viewing angles, and the drawing of the
// whole picture, the eight corner tangent vectors and the net of 21 + 21
// isoparametric curves, through a view onto its target.
#pragma once

#include "Draw3D.h"
#include "Look.h"
#include "Net.h"
#include "Occlusion.h"
#include "Palette.h"
#include "Patch.h"

class TScene {
public:
    explicit TScene(TDrawTarget& Target) : View(Target) {}

    TDraw3D View;
    // Viewing angles in degrees: horizontal, vertical. Zero until set.
    double Alfa = 0;
    double Beta = 0;
    // The corner of the tangent vector drawn last, and its far end.
    TPoint3D VectorEnd{};
    TPoint3D VectorStart{};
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
    // rest, or left out.
    void DrawSurface(double Alfa, double Beta);

private:
    void DrawTangent(TCorner Corner, TRole Role, TColour Colour);
    void DrawLines();
    void DrawLooked();
    void DrawParted();
    TOcclusion Hiding;
    TPatch Table{};
    TNet Net;
};
