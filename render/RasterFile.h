// Writing a raster to an image file: PNG through libpng, binary PPM and
// 24-bit BMP.
#pragma once

#include "core/Raster.h"

#include <string>
#include <vector>

enum class TRasterFormat { Png, Ppm, Bmp, Unknown };

// The format named by the file's extension (case ignored).
TRasterFormat RasterFileFormat(const std::string& FileName);

// A text a PNG carries: its keyword (1 to 79 printable Latin-1 characters)
// and its UTF-8 text, in a compressed iTXt chunk before the pixels.
struct TPngText {
    std::string Keyword;
    std::string Text;
};

// Writes Raster in the format of FileName's extension, a PNG with Texts (the
// other formats carry none). On failure returns false with Problem saying
// why, and leaves no file behind.
bool WriteRasterFile(const TRaster& Raster, const std::string& FileName, std::string& Problem,
                     const std::vector<TPngText>& Texts = {});

