/*
 * Draws a figure as SVG text. Write has DrawFigure paint onto a TSvgTarget, which appends one
 * element to a shared string for each call; it then wraps that body in the svg element and a
 * group, and finally inserts the description as metadata. The group's fill="none" is inherited by
 * the stroked paths, so the wrapper and the elements depend on each other.
 */
#include "SvgFigure.h"

#include "core/arithmetic/FixedText.h"
#include "core/drawing/PathTarget.h"
#include "core/drawing/Picture.h"
#include "SvgMetadata.h"

#include <cstdio>

namespace SvgFigure {
namespace {

std::string Colour(TColour C)
{
    // A '#', six hex digits and the closing NUL fill the eight bytes exactly: 255, 128, 0 gives
    // #ff8000.
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%02x%02x%02x", C.Red, C.Green, C.Blue);
    return Text;
}

// The paths as SVG elements, in a space of the picture's pixels.
class TSvgTarget : public TPathTarget {
public:
    // Out is kept by reference, so the string must outlive the target. In Out(Out) the first name
    // is the member and the second the parameter.
    TSvgTarget(std::string& Out, std::int32_t Width, std::int32_t Height)
        : TPathTarget(Width, Height), Out(Out)
    {
    }

private:
    // SVG paints in document order, so this rectangle covers whatever was appended before it.
    void PaintPage(TColour Background) override
    {
        Out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(Width()) + "\" height=\""
               + std::to_string(Height()) + "\" fill=\"" + Colour(Background) + "\"/>\n";
    }
    // Trace leaves the d attribute open, and the text appended next begins with its closing quote.
    // No fill is given here: without the group's fill="none" the path would be filled black, SVG's
    // default.
    void StrokePath(const TPathPoint* Points, std::size_t Count, TColour C, double Width,
                    const double* Dashes) override
    {
        Trace(Points, Count);
        Out += "\" stroke=\"" + Colour(C) + "\" stroke-width=\"" + ShortestText(Width)
               + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        // Null means a solid line; otherwise exactly two numbers are read, the dash and the gap.
        if (Dashes)
            Out += " stroke-dasharray=\"" + ShortestText(Dashes[0]) + " " + ShortestText(Dashes[1]) + "\"";
        Out += "/>\n";
    }
    // Z closes the outline. The thin stroke in the fill's own colour widens the shape by a sixth
    // of a unit on each side, so shapes that share an edge overlap a little.
    void FillPath(const TPathPoint* Points, int Count, TColour C) override
    {
        Trace(Points, std::size_t(Count));
        Out += " Z\" fill=\"" + Colour(C) + "\" stroke=\"" + Colour(C) + "\" stroke-width=\"0.333333\"/>\n";
    }
    // Real text, which a reader can select and search: anchored at its
    // start, middle or end, on its baseline.
    void WriteText(const TPlacedText& Text) override
    {
        const char* const Anchor = Text.Across < 0 ? "start" : Text.Across > 0 ? "end" : "middle";
        Out += "<text x=\"" + ShortestText(Text.X) + "\" y=\"" + ShortestText(Text.Baseline())
               + "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"" + ShortestText(Text.Size)
               + "\" text-anchor=\"" + Anchor + "\" fill=\"" + Colour(Text.Colour) + "\">";
        // Bytes outside printable ASCII are dropped, whether char is signed (they are negative) or
        // not (they exceed 0x7E). Quotes need no escape in element content.
        for (const char C : Text.Text) {
            if (C == '<')
                Out += "&lt;";
            else if (C == '>')
                Out += "&gt;";
            else if (C == '&')
                Out += "&amp;";
            else if (C >= 0x20 && C <= 0x7E)
                Out += C;
        }
        Out += "</text>\n";
    }
    // A path element up to the end of its d attribute's points.
    void Trace(const TPathPoint* Points, std::size_t Count)
    {
        // Reads Points[0] unconditionally, so Count must be at least 1. The caller has to close
        // the attribute and the element.
        Out += "<path d=\"M" + ShortestText(Points[0].X) + " " + ShortestText(Points[0].Y);
        for (std::size_t I = 1; I < Count; ++I)
            Out += " L" + ShortestText(Points[I].X) + " " + ShortestText(Points[I].Y);
    }

    std::string& Out;
};

} // namespace

std::string Write(const TFigure& Figure, bool AtPixelCentres)
{
    // The body is drawn first, so a fault raised while drawing leaves before any document is put
    // together.
    std::string Body;
    {
        TSvgTarget Target(Body, Figure.Width, Figure.Height);
        DrawFigure(Target, Figure);
    }
    const std::string W = std::to_string(Figure.Width), H = std::to_string(Figure.Height);
    std::string Svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "px\" height=\"" + H
                      + "px\" viewBox=\"0 0 " + W + " " + H + "\" version=\"1.1\">\n"
                      + (AtPixelCentres ? "<g fill=\"none\" transform=\"translate(0.5 0.5)\">\n" : "<g fill=\"none\">\n")
                      + Body
                      + "</g>\n</svg>\n";
    // Comes last because it looks for the opening svg tag in the finished text.
    InsertSvgMetadata(Svg, FigureText(Figure, TFigureLayout::AsciiLines));
    return Svg;
}

} // namespace SvgFigure
