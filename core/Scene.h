// The scene: the coefficient table, the viewing angles, and the drawing of the
// whole picture, the eight corner tangent vectors and the net of 21 + 21
// isoparametric curves, through a view onto its target.
#pragma once

#include "Draw3D.h"
#include "Net.h"
#include "Palette.h"
#include "Patch.h"

// A tangent vector is drawn on the far side of its corner from the patch:
// one that belongs to parameter value 0 (the sides u = 0 and v = 0) from the
// corner backwards, to P - T; one that belongs to 1 forwards, to P + T.
// Side is -1 or +1 accordingly, Tip the far end, each coordinate the corner's
// plus Side times the vector's, stored.
int TangentSide(TCorner Corner, TRole Role);
TPoint3D TangentTip(const TPatch& Table, TCorner Corner, TRole Role);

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

    // The table drawn from: all zero until the first fill.
    const TPatch& Coefficients() const { return Table; }
    void FillCoefficients(const TPatch& Patch);

    // A new picture: the target cleared to the background, then DrawSurface
    // with the scene's angles.
    void Redraw();

    // The whole picture for these angles, onto what the target holds: the top
    // edge Y2 derived for square world units on the target, the mapping and
    // the projection set, the tangents drawn with the pen, then the net.
    void DrawSurface(double Alfa, double Beta);

private:
    void DrawTangent(TCorner Corner, TRole Role, TColour Colour);
    TPatch Table{};
    TNet Net;
};
