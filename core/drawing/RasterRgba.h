// The raster's pixels as RGBA bytes, four to a pixel with no padding, as a
// browser's canvas takes them.
#pragma once

#include "core/drawing/Raster.h"
#include "core/drawing/RasterTarget.h"

#include <cstdint>

// Writes the pixels of Part (what of it lies within the raster) into the
// Width x Height x 4 bytes at To, row 0 first: red, green, blue and an
// opaque alpha for each; the other bytes are left as they are.
void CopyAsRgba(const TRaster& Raster, const TArea& Part, std::uint8_t* To);
// All of them.
void CopyAsRgba(const TRaster& Raster, std::uint8_t* To);
