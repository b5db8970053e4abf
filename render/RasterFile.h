// Writing a raster to an image file: PNG through libpng, binary PPM and
// 24-bit BMP.
#pragma once

#include "core/Raster.h"

#include <string>

enum class TRasterFormat { Png, Ppm, Bmp, Unknown };

// The format named by the file's extension (case ignored).
TRasterFormat RasterFileFormat(const std::string& FileName);

// Writes Raster in the format of FileName's extension. On failure returns
// false with Problem saying why, and leaves no file behind.
bool WriteRasterFile(const TRaster& Raster, const std::string& FileName, std::string& Problem);

