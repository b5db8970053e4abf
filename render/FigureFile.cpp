/*
 * Turns a figure into the bytes of a picture file and reads a figure back from such bytes. Writing
 * settles the format first, builds the vector or raster bytes in memory, and hands them to one
 * output step that serves both files and standard output. Reading loads the file under a size
 * limit, tells the format from the bytes, extracts the description text and parses it. Failures
 * travel as exceptions, which WriteFigure alone turns into a false result with a message.
 */
#include "FigureFile.h"

#include "RasterFigure.h"
#include "RasterFile.h"
#include "ZlibCompression.h"
#include "formats/PdfFigure.h"
#include "formats/PdfInfo.h"
#include "formats/PngText.h"
#include "formats/SvgFigure.h"
#include "formats/SvgMetadata.h"
#include "core/arithmetic/ErrorText.h"
#include "core/files/FileBytes.h"
#include "core/files/FileWrite.h"
#include "core/drawing/Picture.h"

#include <cctype>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

bool ToStandardOutput(const std::string& FileName)
{
    return FileName == "-";
}

[[noreturn]] void CannotWrite(const std::string& FileName, const std::string& Why)
{
    // For "-" the message reads "cannot write to standard output: why", without quotes.
    throw EFigureError("cannot write " + (ToStandardOutput(FileName) ? "to standard output" : "'" + PlainText(FileName) + "'")
                       + ": " + Why);
}

void WriteBytes(const std::string& FileName, const std::string& Bytes)
{
    std::string Reason;
    const bool Written = ToStandardOutput(FileName) ? WriteAllBytes(STDOUT_FILENO, Bytes, Reason)
                                                    : WriteFileSafely(FileName, Bytes, Reason);
    if (!Written)
        CannotWrite(FileName, Reason);
}

[[noreturn]] void Fail(const std::string& FileName, const std::string& Problem)
{
    throw EFigureError(PlainText(FileName) + ": " + Problem);
}

std::string ReadBytes(const std::string& FileName)
{
    TFileBytes File = ReadFileBytes(FileName, FigureFileLimit);
    // The size in this message is fixed text, so it must be changed together with FigureFileLimit.
    if (File.Problem == TFileProblem::TooLarge)
        Fail(FileName, "larger than 64 MiB, too large for a figure");
    if (File.Problem != TFileProblem::None)
        Fail(FileName, "cannot read: " + FileProblemText(File));
    // A member of a local is not moved implicitly on return; without std::move the whole file
    // would be copied.
    return std::move(File.Bytes);
}

} // namespace

std::string VectorFigure(const TFigure& Figure, TFigureFormat Format)
{
    // The choice below treats whatever is not SVG as PDF, so other formats must be stopped here.
    if (Format != TFigureFormat::Svg && Format != TFigureFormat::Pdf)
        throw EFigureError("cannot draw the figure: not a vector format");
    return Format == TFigureFormat::Svg ? SvgFigure::Write(Figure) : PdfFigureBytes(Figure, ZlibDeflate);
}

// The whole file is made in memory first, so that a drawing fault or a
// figure that cannot be described touches no file at all.
void WriteFigureFile(const std::string& FileName, const TFigure& Figure)
{
    // "-" has no extension to judge by, so its format is settled before FigureFormat is asked.
    const TFigureFormat Format = ToStandardOutput(FileName) ? TFigureFormat::Png : FigureFormat(FileName);
    if (Format == TFigureFormat::Unknown)
        CannotWrite(FileName, "the file name must end in .png, .ppm, .bmp, .svg or .pdf");
    if (Format == TFigureFormat::Svg || Format == TFigureFormat::Pdf) {
        WriteBytes(FileName, VectorFigure(Figure, Format));
        return;
    }
    const auto Picture = std::make_unique<TPicture>();
    DrawRasterFigure(*Picture, Figure);
    std::vector<TPngText> Texts;
    if (Format == TFigureFormat::Png)
        Texts.push_back({PngFigureKeyword, FigureText(Figure)});
    // Only PNG, PPM and BMP get this far; a format added later would silently become BMP unless it
    // is given its own branch.
    const TRasterFormat Raster = Format == TFigureFormat::Png   ? TRasterFormat::Png
                                 : Format == TFigureFormat::Ppm ? TRasterFormat::Ppm
                                                                : TRasterFormat::Bmp;
    std::string Bytes, Problem;
    if (!RasterFileBytes(Picture->Raster, Raster, Bytes, Problem, Texts))
        CannotWrite(FileName, Problem);
    WriteBytes(FileName, Bytes);
}

bool WriteFigure(const std::string& FileName, const TFigure& Figure, std::string& Problem)
{
    // Problem is set only on failure. std::bad_alloc derives from std::exception, so its handler
    // has to come first to be reached.
    try {
        WriteFigureFile(FileName, Figure);
        return true;
    } catch (const std::bad_alloc&) {
        Problem = "Out of memory.";
    } catch (const std::exception& Error) {
        Problem = ErrorText(Error.what());
        // The cast matters because std::toupper is undefined for negative char values. An empty
        // text stays empty, since its terminating null maps to itself.
        Problem[0] = char(std::toupper(static_cast<unsigned char>(Problem[0])));
    }
    return false;
}

TFigure ParseFigureFile(const std::string& Bytes, const std::string& FileName)
{
    std::optional<std::string> Description;
    std::string Problem;
    const TFigureFormat Format = FigureFormatOfBytes(Bytes);
    // BMP, PPM and unknown bytes also get "PDF" here, but the switch throws for them before Kind
    // is used.
    const char* const Kind = Format == TFigureFormat::Png ? "PNG" : Format == TFigureFormat::Svg ? "SVG" : "PDF";
    switch (Format) {
    case TFigureFormat::Png: {
        TPngFigureText Found = ReadPngFigureText(Bytes, FigureTextLimit, ZlibInflate);
        Description = std::move(Found.Text);
        Problem = std::move(Found.Problem);
        break;
    }
    case TFigureFormat::Pdf: {
        TPdfFigureText Found = ReadPdfFigureText(Bytes, FigureTextLimit);
        Description = std::move(Found.Text);
        Problem = std::move(Found.Problem);
        break;
    }
    case TFigureFormat::Svg: {
        TSvgFigureText Found = ReadSvgFigureText(Bytes, FigureTextLimit);
        Description = std::move(Found.Text);
        Problem = std::move(Found.Problem);
        break;
    }
    // These cases need no break, because Fail never returns.
    case TFigureFormat::Bmp:
    case TFigureFormat::Ppm:
        Fail(FileName, std::string("a ") + (Format == TFigureFormat::Bmp ? "BMP" : "PPM")
                           + " file carries no figure description; draw the figure into a PNG, SVG or PDF file");
    case TFigureFormat::Unknown:
        Fail(FileName, "not a PNG, SVG or PDF file; no figure description");
    }
    // A reported problem takes precedence over a missing description, so a damaged file gets its
    // specific message and the general one is left for files where nothing was found.
    if (!Problem.empty())
        Fail(FileName, Problem);
    if (!Description)
        Fail(FileName, std::string("this ") + Kind + " file carries no Kivotel figure description");
    return ParseFigure(*Description, FileName + ": figure description");
}

TFigure ReadFigureFile(const std::string& FileName)
{
    try {
        // The file's bytes are a temporary that lives until parsing ends, so file and description
        // are in memory together.
        return ParseFigureFile(ReadBytes(FileName), FileName);
    } catch (const std::bad_alloc&) {
        // What the reading held is given back by now.
        throw EFigureError("not enough memory to read '" + PlainText(FileName) + "'");
    }
}
