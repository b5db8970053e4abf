// The probe in the picture: the point P(u, v) marked, the two isoparametric
// curves through it highlighted, and its partial derivatives and normal
// drawn from it.
#pragma once

#include "core/drawing/Draw3D.h"
#include "core/drawing/Look.h"
#include "core/drawing/Palette.h"
#include "core/geometry/Patch.h"

// How the probe's vectors are drawn, which the viewer's probe panel and the
// page state: Pu and Pv at a third of their length, the unit normal
// NormalLength world units long.
constexpr double ProbeDerivativeScale = 1.0 / 3;
constexpr double ProbeNormalLength = 100;
// The normal and the mark's colour, seen on either palette's background.
constexpr TColour ProbeColour{0, 0, 0};
// Pen widths, in pixels: the highlighted curves, the mark.
constexpr std::int32_t ProbeCurveWidth = 3;
constexpr std::int32_t ProbeMarkWidth = 7;
// Segments each highlighted curve is drawn with.
constexpr int ProbeCurveSteps = 100;

// Draws the probe at At over what View's target holds: the curve of constant
// v through the point (along u) in the tangents' colour along u and the
// curve of constant u in that along v, both halfway to the background and
// ProbeCurveWidth wide; from P, P +
// Pu / 3 and P + Pv / 3 in the same colours and the normal in ProbeColour
// with the view's pen; then the mark. A vector whose end is beyond a
// double's range is left out. A point that cannot be placed raises its fault
// from the target, as the rest of the picture does.
void DrawProbe(TDraw3D& View, const TPatch& Table, TPatchPoint At, const TPalette& Palette);
