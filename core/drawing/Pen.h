// The round pen that draws the tangent vectors.
#pragma once

#include "core/geometry/Geometry.h"
#include "core/drawing/Raster.h"

#include <cstdint>

// A stroke of the pen, Width pixels wide, from From to To: every pixel whose
// centre lies closer than Width / 2 to the segment, round caps included, is
// painted, clipped to the raster. An even-width pen is centred on the grid
// lines through the pixel's top-left corner, an odd-width one on the pixel's
// centre, so a width-2 stroke is two pixels thick and a width-1 stroke one.
void PenLine(TRaster& Raster, TScreenPoint From, TScreenPoint To, std::int32_t Width,
             TColour Colour);
