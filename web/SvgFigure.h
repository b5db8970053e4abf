// SVG figures in the web page, where cairo is not built: the picture drawn
// as the desktop's vector figures draw it (the paths of core/PathTarget,
// written as SVG elements instead of through cairo), at the figure's size and
// in its look, with the figure's description put in by render/SvgMetadata, as
// the desktop's.
#pragma once

#include "core/Figure.h"

#include <string>

namespace SvgFigure {

// The SVG file's text; a drawing fault raises EFloatError.
std::string Write(const TFigure& Figure);

} // namespace SvgFigure
