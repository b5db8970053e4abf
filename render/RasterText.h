// The texts of a picture (core/drawing/DrawTarget.h) set over a raster with cairo,
// in DejaVu Sans (Debian's fonts-dejavu-core), grey-scale smoothed, without
// hinting, so that a text's shape depends on its size and place alone. cairo
// is loaded for the first text.
#pragma once

#include "core/drawing/DrawTarget.h"
#include "core/drawing/Raster.h"

#include <vector>

// Sets each text over the raster's pixels, in order; what lies off the
// raster is left out. Raises EFigureError when cairo cannot be loaded or
// cannot draw, the raster then as the texts before left it.
void DrawRasterTexts(TRaster& Raster, const std::vector<TPlacedText>& Texts);
