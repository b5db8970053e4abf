/*
 * Tells a picture's format either from its name's extension or from its leading bytes, with
 * Unknown as the fallback of both.
 */
#include "FigureFormat.h"

#include "SvgMetadata.h"
#include "core/files/FileExtension.h"

TFigureFormat FigureFormat(const std::string& FileName)
{
    // Matched in lower case and without a dot, so ignoring case rests on FileExtension.
    const std::string Extension = FileExtension(FileName);
    return Extension == "png"   ? TFigureFormat::Png
           : Extension == "ppm" ? TFigureFormat::Ppm
           : Extension == "bmp" ? TFigureFormat::Bmp
           : Extension == "svg" ? TFigureFormat::Svg
           : Extension == "pdf" ? TFigureFormat::Pdf
                                : TFigureFormat::Unknown;
}

TFigureFormat FigureFormatOfBytes(std::string_view Bytes)
{
    const auto StartsWith = [](std::string_view Text, std::string_view Start) {
        return Text.substr(0, Start.size()) == Start;
    };
    if (StartsWith(Bytes, "\x89PNG\r\n\x1A\n"))
        return TFigureFormat::Png;
    if (StartsWith(Bytes, "BM"))
        return TFigureFormat::Bmp;
    if (StartsWith(Bytes, "P6"))
        return TFigureFormat::Ppm;
    std::string_view Text = Bytes;
    if (StartsWith(Text, "\xEF\xBB\xBF"))
        Text.remove_prefix(3);
    const std::size_t Start = Text.find_first_not_of(" \t\n\r\f\v");
    // Text of white space alone gives npos, which remove_prefix must not be given; it is emptied
    // instead and ends as Unknown.
    Text.remove_prefix(Start == std::string_view::npos ? Text.size() : Start);
    if (StartsWith(Text, "%PDF-"))
        return TFigureFormat::Pdf;
    // IsSvg gets the whole Bytes, any byte order mark included, not the trimmed Text.
    if (StartsWith(Text, "<") && IsSvg(Bytes))
        return TFigureFormat::Svg;
    return TFigureFormat::Unknown;
}
