// What the picture writes beside the patch to explain it: the corners'
// names, the tangents' and twists' names, a small x, y, z triad showing the
// view's orientation, and a curvature look's legend. The core works out
// where each text and mark goes; the target sets the glyphs (the raster's
// front ends with cairo and a DejaVu font, SVG and PDF as real text). Each
// is drawn only when chosen: a picture without them is untouched.
#pragma once

#include "core/drawing/Draw3D.h"
#include "core/drawing/Look.h"
#include "core/geometry/Patch.h"

#include <cstdint>

// The texts' size in pixels for a picture of Width x Height: a 38th of its
// smaller side, whole, from 11 to 40, readable from a thumbnail to a poster.
double AnnotationSize(std::int32_t Width, std::int32_t Height);

// The colour of the texts and marks: a dark grey, clear on every palette's
// white background and on every fill.
constexpr TColour AnnotationColour{40, 40, 40};

// The corners' names P(0,0) ... P(1,1) ("P(u,v)"), each beside its corner on
// the side away from the middle of the four corners in the picture, its box
// turned away from the corner and Size / 2 + 2 pixels from it, so that it
// never covers the corner. With Vectors, each tangent's name (Pu(0,0),
// Pv(0,0), ...) beside the far end of its tangent, away from its corner; with
// Twists too, each twist's name (Puv(0,0), ...) beside the end of the twist
// vector drawn from its corner.
void DrawCornerLabels(TDraw3D& View, const TPatch& Table, bool Vectors, bool Twists, double Size);

// The images of the x, y and z axes from a point in the picture's lower left
// corner, 2 Size pixels long for an axis in the picture's plane and shorter
// as it turns towards the viewer, each named at its end.
void DrawAxesTriad(TDraw3D& View, double Size);

// The scale of a curvature look (core/drawing/Curvature.h) in the upper right
// corner: a bar from +Range at its top through 0 to -Range, framed, its three
// numbers on its left and the curvature's name above it. The bar's ends
// stand for the range's ends and beyond.
void DrawCurvatureLegend(TDraw3D& View, TSurfaceFill Kind, double Range, double Size);
