// PNG figures in the web page, where libpng and zlib are not built: a raster
// written as an 8-bit RGB PNG whose pixels are deflated in stored blocks,
// with the figure's description in an uncompressed iTXt chunk with the
// keyword "kivotel" before the pixels (as the desktop's figures carry it,
// there compressed; libpng reads both), and that description read back from
// such a file.
#pragma once

#include "core/Raster.h"

#include <string>

namespace PngFigure {

// The PNG file's bytes.
std::string Write(const TRaster& Raster, const std::string& Description);

// The description a PNG carries in an uncompressed "kivotel" iTXt chunk.
// EFigureError (message naming Name) for bytes that are no PNG, a broken
// chunk, no description, or one compressed (a figure the desktop wrote:
// its description is opened there, or drawn by kivotel-render --from).
std::string Description(const std::string& Bytes, const std::string& Name);

} // namespace PngFigure
