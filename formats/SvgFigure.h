// SVG figures, on the desktop and in the web page alike: the paths of
// core/PathTarget written as SVG elements, at the figure's size and in its
// look, with the figure's description put in by SvgMetadata. SVG is plain
// text, so it is written here rather than through cairo, which the page does
// not have and which would cost the renderer the loading of cairo and its
// libraries for each figure.
#pragma once

#include "core/files/Figure.h"

#include <string>

namespace SvgFigure {

// The SVG file's text; a drawing fault raises EFloatError.
std::string Write(const TFigure& Figure);

} // namespace SvgFigure
