// Writing a PDF figure with cairo, its description included.
#pragma once

#include "core/Figure.h"

#include <string>

// The PDF file's bytes, the description in its Subject. A drawing fault
// raises EFloatError; a figure that cannot be described or that cairo cannot
// draw raises EFigureError.
std::string PdfFigureBytes(const TFigure& Figure);
