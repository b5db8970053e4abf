// A figure drawn into a raster, at the figure's size: with the core's raster
// target, or with smooth lines anti-aliased by cairo.
#pragma once

#include "core/Figure.h"
#include "core/Picture.h"

// Sizes Picture's raster to the figure's and draws the figure onto it. With
// smooth lines the picture is drawn by cairo into an image of that size and
// copied into the raster (cairo loaded then, and only then); else as
// DrawFigure draws it, pixel for pixel. Raises as DrawFigure does, and
// EFigureError when cairo cannot draw.
void DrawRasterFigure(TPicture& Picture, const TFigure& Figure);
