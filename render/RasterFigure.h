// A figure drawn into a raster, at the figure's size: with the core's raster
// target, or with smooth lines anti-aliased by cairo.
#pragma once

#include "core/drawing/Picture.h"
#include "core/files/Figure.h"

// Sizes Picture's raster to the figure's and draws the figure onto it. With
// smooth lines the picture is drawn into an image of that size, its strokes
// smoothed by cairo and its surface filled pixel by pixel (VectorTarget.h),
// and copied into the raster (cairo loaded then, and only then); the image,
// cairo's context on it and the scene that draws on them are kept for the
// next smooth picture of the same size, one set a thread. Else as
// DrawFigure draws it, pixel for pixel. The texts of labels, axes and
// legends are then set over it with cairo (RasterText.h), which loads cairo
// for them. Raises as DrawFigure does, and
// EFigureError when cairo cannot draw; after a fault the raster is left as
// it was.
void DrawRasterFigure(TPicture& Picture, const TFigure& Figure);
