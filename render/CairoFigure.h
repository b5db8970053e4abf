// Writing a figure with cairo: the vector picture of an SVG or PDF figure,
// its description included.
#pragma once

#include "core/Figure.h"

#include <string>

enum class TVectorFormat { Svg, Pdf };

// The vector picture of the figure, an SVG or PDF file's bytes, its
// description included (the SVG's metadata element, the PDF's Subject). A
// drawing fault raises EFloatError; a figure that cannot be described or
// that cairo cannot draw raises EFigureError.
std::string VectorFigureBytes(const TFigure& Figure, TVectorFormat Format);
