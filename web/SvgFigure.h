// SVG figures in the web page, where cairo is not built: the picture drawn
// as the desktop's vector figures draw it (the same placement, clipping and
// strokes as render/VectorTarget, written as SVG paths), with the figure's
// description, ASCII and XML-escaped, in <metadata id="kivotel-figure">
// right after the <svg> tag; and that description read back from an SVG,
// the page's or the desktop's.
#pragma once

#include "core/Figure.h"

#include <string>

namespace SvgFigure {

// The SVG file's text; a drawing fault raises EFloatError.
std::string Write(const TFigure& Figure);

// The description an SVG carries; EFigureError (message naming Name) when it
// carries none or a broken one.
std::string Description(const std::string& Svg, const std::string& Name);

} // namespace SvgFigure
