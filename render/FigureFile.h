// Figure files: a figure drawn into a picture file that carries its
// description (core/files/Figure.h), and the description read back from one. The
// format is chosen here, by the file name's extension when writing and by
// the file's first bytes when reading:
//
//   PNG  the raster, the description in a compressed iTXt chunk with the
//        keyword "kivotel" (formats/PngText.h);
//   SVG  the vector picture, the description (ASCII, XML-escaped) in a
//        <metadata id="kivotel-figure"> element right after the <svg> tag
//        (formats/SvgMetadata.h);
//   PDF  the vector picture, the description (one line of ASCII) as the
//        Subject of the document information (formats/PdfInfo.h);
//   PPM, BMP  the raster alone.
//
// Every file is written whole through WriteFileSafely (core/files/FileWrite.h).
#pragma once

#include "formats/FigureFormat.h"
#include "core/files/Figure.h"

#include <string>

// Draws the figure anew into FileName, in the format of its extension ("-"
// writes a PNG to standard output). A drawing fault, a figure that cannot be
// described or a file that cannot be written gives false with Problem
// saying why (a sentence of plain text), and leaves the file that was there
// as it was.
bool WriteFigure(const std::string& FileName, const TFigure& Figure, std::string& Problem);

// The same, raising EFloatError for a drawing fault and EFigureError for the
// rest ("cannot write 'FILE': why").
void WriteFigureFile(const std::string& FileName, const TFigure& Figure);

// The vector picture of the figure, an SVG or PDF file's bytes, description
// included; raises as WriteFigureFile does.
std::string VectorFigure(const TFigure& Figure, TFigureFormat Format);

// The figure that a PNG, SVG or PDF file describes, its format told by what
// the file starts with (FigureFormatOfBytes). A file that cannot be read (a
// pipe or a device is not read: "not a regular file"), carries no
// description or a broken one raises EFigureError, whose message names the
// file; so does a reading that runs out of memory ("not enough memory to
// read 'FILE'"). Memory: the file's bytes, and the description.
TFigure ReadFigureFile(const std::string& FileName);

// The same for the bytes of a file named FileName; running out of memory
// raises std::bad_alloc here, for the caller to name what it was reading.
TFigure ParseFigureFile(const std::string& Bytes, const std::string& FileName);
