// The raster's own line: one colour between two pixel positions, drawn only
// when both ends lie inside the raster.
#pragma once

#include "core/geometry/Geometry.h"
#include "core/drawing/Raster.h"

// Writes max(|dx|, |dy|) + 1 pixels from the left end (from P1 when the line
// is vertical) to the other: at major step k the minor coordinate moves by
// the integer nearest k * |minor difference| / M, an exact half staying at
// the left end's. Nothing at all when either end lies outside the raster.
void PixelLine(TRaster& Raster, TScreenPoint P1, TScreenPoint P2, TColour Colour);
