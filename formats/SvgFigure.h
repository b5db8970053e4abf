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

// The SVG file's text; a drawing fault raises EFloatError. A point of the
// figure at (x, y) is a pixel's centre in the raster pictures; in the SVG
// space it lies on the corner of the square (x, y) to (x + 1, y + 1), unless
// AtPixelCentres moves the drawing by half a unit into that square, so that
// a browser drawing the SVG at its size puts a line where the raster and
// the renderer's smooth picture put it.
std::string Write(const TFigure& Figure, bool AtPixelCentres = false);

} // namespace SvgFigure
