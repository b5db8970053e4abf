// The format of a picture file: named by the file's extension when it is
// written, told by what its bytes start with when it is read. Needs neither
// libpng nor cairo, so that the web page tells a file's format by the same
// rule as the desktop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Picture files larger than this are refused unread, on the desktop and in
// the web page alike.
constexpr std::size_t FigureFileLimit = 64 << 20;

enum class TFigureFormat { Png, Ppm, Bmp, Svg, Pdf, Unknown };

// The format named by the file's extension (case ignored).
TFigureFormat FigureFormat(const std::string& FileName);

// The format of a file's bytes, by what they start with, and by nothing
// further in: PNG, BMP and PPM by their signatures at the first byte; PDF
// and SVG, which are text, after a UTF-8 byte order mark and white space:
// "%PDF-" for PDF, markup whose first element is <svg> for SVG. So an SVG
// whose title says "%PDF-1.4" is an SVG, and a PDF that carries "<svg" is
// a PDF. Anything else is Unknown.
TFigureFormat FigureFormatOfBytes(std::string_view Bytes);
