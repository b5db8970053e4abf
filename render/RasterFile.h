// Writing a raster to an image file: PNG through libpng, binary PPM and
// 24-bit BMP, each made whole in memory and then written safely.
#pragma once

#include "formats/PngText.h"
#include "core/drawing/Raster.h"

#include <string>
#include <vector>

enum class TRasterFormat { Png, Ppm, Bmp, Unknown };

// The format named by the file's extension (case ignored).
TRasterFormat RasterFileFormat(const std::string& FileName);

// The bytes of Raster's file in Format, a PNG with Texts (the other formats
// carry none); false with Problem saying why (libpng's words) when it cannot
// be written.
bool RasterFileBytes(const TRaster& Raster, TRasterFormat Format, std::string& Bytes, std::string& Problem,
                     const std::vector<TPngText>& Texts = {});

// Writes Raster in the format of FileName's extension, a PNG with Texts,
// through WriteFileSafely (core/files/FileWrite.h). On failure returns false with
// Problem saying why, and the file that was there is as it was.
bool WriteRasterFile(const TRaster& Raster, const std::string& FileName, std::string& Problem,
                     const std::vector<TPngText>& Texts = {});

