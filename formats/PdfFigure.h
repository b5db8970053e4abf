// PDF figures, on the desktop and in the web page alike: the paths of
// core/PathTarget written as a PDF page's content, at the figure's size in
// points and in its look, with the figure's description as the Subject of
// the document information (PdfInfo.h reads it back). The few objects of a
// one-page PDF are plain text, so they are written here rather than through
// cairo, whose loading with its libraries would cost the renderer more than
// the drawing. The page's content is deflated by the function passed in
// (zlib's on the desktop), or written as it is (in the web page).
#pragma once

#include "Compression.h"
#include "core/files/Figure.h"

#include <string>

// The PDF file's bytes: one page of Width x Height points; in the document
// information the description (FigureText's one line of ASCII) as Subject,
// Kivotel as Creator, and the patch's title, when it has one, as Title; the
// page's content deflated by Deflate, when there is one. A drawing fault
// raises EFloatError; a figure that cannot be described raises EFigureError.
std::string PdfFigureBytes(const TFigure& Figure, const TDeflate& Deflate = {});

// A finite real as the figure's page writes it: the shortest text that reads
// back to the same value, in plain decimal notation, as PDF has no exponents
// (1e+06 as "1000000", 1.5e-05 as "0.000015", minus zero as "0").
std::string PdfNumber(double Value);
