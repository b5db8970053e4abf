#include "PdfFigure.h"

#include "Utf8.h"
#include "core/arithmetic/FixedText.h"
#include "core/drawing/PathTarget.h"
#include "core/drawing/Picture.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>


std::string PdfNumber(double Value)
{
    const std::string Text = ShortestText(Value == 0 ? 0.0 : Value);
    const std::size_t E = Text.find('e');
    if (E == std::string::npos)
        return Text;
    const bool Negative = Text[0] == '-';
    std::string Digits;
    for (std::size_t I = Negative ? 1 : 0; I < E; ++I)
        if (Text[I] != '.')
            Digits += Text[I];
    const int Whole = std::atoi(Text.c_str() + E + 1) + 1; // the digits before the point
    const int Count = int(Digits.size());
    const std::string Plain = Whole <= 0       ? "0." + std::string(std::size_t(-Whole), '0') + Digits
                              : Whole >= Count ? Digits + std::string(std::size_t(Whole - Count), '0')
                                               : Digits.substr(0, std::size_t(Whole)) + "." + Digits.substr(std::size_t(Whole));
    return (Negative ? "-" : "") + Plain;
}

namespace {

// A colour's components from 0 to 1, each the exact 8-bit value over 255.
std::string Colour(TColour C)
{
    return PdfNumber(C.Red / 255.0) + " " + PdfNumber(C.Green / 255.0) + " " + PdfNumber(C.Blue / 255.0);
}

// A text as a PDF string. Printable ASCII without a backslash goes as a
// literal string, its parentheses escaped, so that the description stays
// readable in the file; anything else (a backslash, a control character,
// letters beyond ASCII) as the hexadecimal UTF-16BE after its byte order
// mark, which needs no escapes at all.
std::string PdfString(const std::string& Text)
{
    bool Literal = true;
    for (const char C : Text)
        Literal = Literal && C >= 0x20 && C <= 0x7E && C != '\\';
    if (Literal) {
        std::string Out = "(";
        for (const char C : Text) {
            if (C == '(' || C == ')')
                Out += '\\';
            Out += C;
        }
        return Out + ")";
    }
    std::string Out = "<FEFF";
    for (const char16_t Unit : Utf8ToUtf16(Text)) {
        char Hex[5];
        std::snprintf(Hex, sizeof Hex, "%04X", unsigned(Unit));
        Out += Hex;
    }
    return Out + ">";
}

// The advance of a character of Helvetica, in thousandths of its size, as
// its font metrics give it; the PDF viewer's Helvetica sets the figure's
// texts, which it needs no file for.
int HelveticaWidth(char C)
{
    if (C >= '0' && C <= '9')
        return 556;
    switch (C) {
    case ' ': case ',': case '.': case 't': return 278;
    case '(': case ')': case '-': case 'r': return 333;
    case '+': return 584;
    case 'i': case 'l': return 222;
    case 'c': case 'k': case 's': case 'v': case 'x': case 'y': case 'z': return 500;
    case 'w': return 722;
    case 'f': return 278;
    case 'm': return 833;
    case 'A': case 'B': case 'E': case 'K': case 'P': case 'S': case 'V': case 'X': case 'Y': return 667;
    case 'C': case 'D': case 'H': case 'N': case 'R': case 'U': return 722;
    case 'F': case 'T': case 'Z': return 611;
    case 'G': case 'O': case 'Q': return 778;
    case 'I': return 278;
    case 'J': return 500;
    case 'L': return 556;
    case 'M': return 833;
    case 'W': return 944;
    default: return 556;
    }
}

// The paths as a page's content, in a space of the picture's pixels: the
// page's space flipped, so that y grows downwards from its top edge. A
// colour, width or dash pattern is set only when it changes.
class TPdfTarget : public TPathTarget {
public:
    TPdfTarget(std::string& Out, std::int32_t Width, std::int32_t Height)
        : TPathTarget(Width, Height), Out(Out)
    {
        Out += "1 0 0 -1 0 " + std::to_string(Height) + " cm\n1 J 1 j\n";
    }

private:
    void PaintPage(TColour Background) override
    {
        Set(FillColour, Colour(Background) + " rg");
        Out += "0 0 " + std::to_string(Width()) + " " + std::to_string(Height()) + " re f\n";
    }
    void StrokePath(const TPathPoint* Points, std::size_t Count, TColour C, double Width,
                    const double* Dashes) override
    {
        Set(StrokeColour, Colour(C) + " RG");
        Set(LineWidth, PdfNumber(Width) + " w");
        Set(Dash, Dashes ? "[" + PdfNumber(Dashes[0]) + " " + PdfNumber(Dashes[1]) + "] 0 d" : "[] 0 d");
        Trace(Points, Count);
        Out += "S\n";
    }
    // Closed, filled (nonzero winding) and stroked.
    void FillPath(const TPathPoint* Points, int Count, TColour C) override
    {
        Set(FillColour, Colour(C) + " rg");
        Set(StrokeColour, Colour(C) + " RG");
        Set(LineWidth, PdfNumber(1.0 / 3) + " w");
        Set(Dash, "[] 0 d");
        Trace(Points, std::size_t(Count));
        Out += "b\n";
    }
public:
    // Whether a text was written: the page then needs its font.
    bool WroteText = false;

private:
    // Real text in Helvetica, which a reader can select and search: the
    // text matrix turns the page's flip back, so that the glyphs stand
    // upright.
    void WriteText(const TPlacedText& Text) override
    {
        std::string Printable;
        double Width = 0;
        for (const char C : Text.Text)
            if (C >= 0x20 && C <= 0x7E) {
                Printable += C;
                Width += HelveticaWidth(C) * Text.Size / 1000;
            }
        if (Printable.empty())
            return;
        Set(FillColour, Colour(Text.Colour) + " rg");
        Out += "BT /F1 " + PdfNumber(Text.Size) + " Tf 1 0 0 -1 " + PdfNumber(Text.Left(Width)) + " "
               + PdfNumber(Text.Baseline()) + " Tm " + PdfString(Printable) + " Tj ET\n";
        WroteText = true;
    }
    void Trace(const TPathPoint* Points, std::size_t Count)
    {
        Out += PdfNumber(Points[0].X) + " " + PdfNumber(Points[0].Y) + " m\n";
        for (std::size_t I = 1; I < Count; ++I)
            Out += PdfNumber(Points[I].X) + " " + PdfNumber(Points[I].Y) + " l\n";
    }
    void Set(std::string& Last, std::string Operation)
    {
        if (Operation == Last)
            return;
        Out += Operation + "\n";
        Last = std::move(Operation);
    }

    std::string& Out;
    std::string FillColour, StrokeColour, LineWidth, Dash; // as last set
};

} // namespace

// The picture is drawn first, the description written after it: a drawing
// fault is what a figure that cannot be drawn reports.
std::string PdfFigureBytes(const TFigure& Figure, const TDeflate& Deflate)
{
    std::string Content;
    bool Text = false;
    {
        TPdfTarget Target(Content, Figure.Width, Figure.Height);
        DrawFigure(Target, Figure);
        Text = Target.WroteText;
    }
    std::string Information = "<< /Creator (Kivotel) /Subject " + PdfString(FigureText(Figure, TFigureLayout::AsciiLine));
    if (!Figure.Patch.Title.empty())
        Information += " /Title " + PdfString(Figure.Patch.Title);
    Information += " >>";
    std::string Filter;
    if (Deflate) {
        Content = Deflate(Content);
        Filter = " /Filter /FlateDecode";
    }

    // The objects, numbered from 1, each at the offset the cross-reference
    // table gives; the binary comment marks the file as binary for tools
    // that would change its line ends.
    std::string Pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> Offsets;
    const auto Object = [&](const std::string& Body) {
        Offsets.push_back(Pdf.size());
        Pdf += std::to_string(Offsets.size()) + " 0 obj\n" + Body + "\nendobj\n";
    };
    Object("<< /Type /Catalog /Pages 2 0 R >>");
    Object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    Object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(Figure.Width) + " "
           + std::to_string(Figure.Height) + "] /Resources << "
           + (Text ? "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> "
                   : "")
           + ">> /Contents 4 0 R >>");
    Object("<< /Length " + std::to_string(Content.size()) + Filter + " >>\nstream\n" + Content + "\nendstream");
    Object(Information);

    const std::size_t Table = Pdf.size();
    Pdf += "xref\n0 " + std::to_string(Offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t Offset : Offsets) {
        char Entry[21];
        std::snprintf(Entry, sizeof Entry, "%010zu 00000 n \n", Offset);
        Pdf += Entry;
    }
    Pdf += "trailer\n<< /Size " + std::to_string(Offsets.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n"
           + std::to_string(Table) + "\n%%EOF\n";
    return Pdf;
}
