// Writing the view raster to an image file.
#pragma once

#include <QImage>
#include <string>

enum class TRasterFormat { Png, Ppm, Bmp, Unknown };

// The format named by the file's extension (case ignored).
TRasterFormat RasterFileFormat(const std::string& FileName);

// Writes Raster in the format of FileName's extension; binary P6 for .ppm.
// On failure returns false with Problem saying why.
bool WriteRasterFile(const QImage& Raster, const std::string& FileName, std::string& Problem);
