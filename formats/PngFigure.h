// PNG figures in the web page, where libpng and zlib are not built: a raster
// written as an 8-bit RGB PNG with the figure's description in an iTXt chunk
// with the keyword "kivotel" before the pixels (as the desktop's figures
// carry it), the pixels and the description deflated by the step passed in
// (the browser's), or without one the pixels in stored blocks and the
// description as it is (libpng reads both); and that description found in a
// PNG, the page's or the desktop's.
#pragma once

#include "core/drawing/Raster.h"
#include "Compression.h"

#include <string>
#include <string_view>

namespace PngFigure {

// The PNG file's bytes.
std::string Write(const TRaster& Raster, const std::string& Description, const TDeflate& Deflate = {});

// The description a PNG carries in a "kivotel" iTXt (or tEXt) chunk: the
// text, with Compressed false; or, when the chunk is compressed (as the
// desktop writes it), its zlib stream, with Compressed true, for the page to
// inflate with the browser's own zlib. EFigureError (message naming Name)
// for bytes that are no PNG, a broken chunk or no description.
std::string Description(std::string_view Bytes, const std::string& Name, bool& Compressed);

} // namespace PngFigure
