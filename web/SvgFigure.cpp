#include "SvgFigure.h"

#include "core/Clip.h"
#include "core/DrawTarget.h"
#include "core/FixedText.h"
#include "core/Picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace SvgFigure {
namespace {

const char* const MetadataOpen = "<metadata id=\"kivotel-figure\">";

std::string Colour(TColour C)
{
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%02x%02x%02x", C.Red, C.Green, C.Blue);
    return Text;
}

// The view's strokes as SVG elements, in a space of the picture's pixels.
class TSvgTarget : public TDrawTarget {
public:
    explicit TSvgTarget(std::string& Out) : Out(Out) {}

    std::int32_t Width() const override { return Startup::Width; }
    std::int32_t Height() const override { return Startup::Height; }
    void Clear(TColour Background) override
    {
        Run.clear();
        Out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(Width()) + "\" height=\""
               + std::to_string(Height()) + "\" fill=\"" + Colour(Background) + "\"/>\n";
    }
    void SetWindow(const TWorldWindow& NewWindow) override { Window = NewWindow; }
    void PenLine(TPoint2D A, TPoint2D B, TColour C, std::int32_t PenWidth) override
    {
        const TPlace From = Place(A), To = Place(B);
        const double W = std::max(PenWidth, 1);
        double X0 = From.X, Y0 = From.Y, X1 = To.X, Y1 = To.Y;
        if (!ClipSegment(X0, Y0, X1, Y1, -W, -W, Width() + W, Height() + W))
            return;
        Out += "<path d=\"M" + ShortestText(X0) + " " + ShortestText(Y0) + " L" + ShortestText(X1) + " "
               + ShortestText(Y1) + "\" stroke=\"" + Colour(C) + "\" stroke-width=\"" + ShortestText(W)
               + "\"/>\n";
    }
    void StartPolyline(TPoint2D First, TPointKey, TColour C) override
    {
        Run.clear();
        Last = Place(First);
        PolylineColour = C;
    }
    void PolylineTo(TPoint2D Next, TPointKey) override
    {
        const TPlace Far = Place(Next);
        if (Inside(Last.Pixel) && Inside(Far.Pixel)) {
            if (Run.empty())
                Run.push_back(Last);
            Run.push_back(Far);
        } else {
            StrokeRun();
        }
        Last = Far;
    }
    void EndPolyline() override { StrokeRun(); }

private:
    struct TPlace {
        TScreenPoint Pixel;
        double X, Y;
    };
    // The pixel first, column before row, as the raster target maps a point.
    TPlace Place(TPoint2D P) const
    {
        TPlace Result;
        Result.Pixel.X = Window.ScreenX(P.x);
        Result.Pixel.Y = Window.ScreenY(P.y);
        Result.X = double(Extended(Window.ScaleX) * P.x + Window.OffsetX);
        Result.Y = double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * P.y);
        return Result;
    }
    bool Inside(TScreenPoint P) const { return 0 <= P.X && P.X < Width() && 0 <= P.Y && P.Y < Height(); }
    void StrokeRun()
    {
        if (Run.size() >= 2) {
            Out += "<path d=\"M" + ShortestText(Run[0].X) + " " + ShortestText(Run[0].Y);
            for (std::size_t I = 1; I < Run.size(); ++I)
                Out += " L" + ShortestText(Run[I].X) + " " + ShortestText(Run[I].Y);
            Out += "\" stroke=\"" + Colour(PolylineColour) + "\" stroke-width=\"1\"/>\n";
        }
        Run.clear();
    }

    std::string& Out;
    TWorldWindow Window;
    TPlace Last{};
    TColour PolylineColour{};
    std::vector<TPlace> Run;
};

std::string XmlEscaped(const std::string& Text)
{
    std::string Out;
    for (const char C : Text)
        Out += C == '&' ? "&amp;" : C == '<' ? "&lt;" : C == '>' ? "&gt;" : std::string(1, C);
    return Out;
}

void PutUtf8(std::string& Out, std::uint32_t Code)
{
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        Out += char(0xC0 | Code >> 6);
        Out += char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += char(0xE0 | Code >> 12);
        Out += char(0x80 | ((Code >> 6) & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    } else {
        Out += char(0xF0 | Code >> 18);
        Out += char(0x80 | ((Code >> 12) & 0x3F));
        Out += char(0x80 | ((Code >> 6) & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    }
}

} // namespace

std::string Write(const TFigure& Figure)
{
    std::string Body;
    {
        TSvgTarget Target(Body);
        const auto Scene = std::make_unique<TScene>(Target);
        DrawFigure(*Scene, Figure);
    }
    const std::string Description = FigureText(Figure, TFigureLayout::AsciiLines);
    const std::string W = std::to_string(Startup::Width), H = std::to_string(Startup::Height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "px\" height=\"" + H
           + "px\" viewBox=\"0 0 " + W + " " + H + "\" version=\"1.1\">\n" + MetadataOpen
           + XmlEscaped(Description) + "</metadata>\n"
           + "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" + Body + "</g>\n</svg>\n";
}

std::string Description(const std::string& Svg, const std::string& Name)
{
    const auto Fail = [&Name](const std::string& Why) -> void { throw EFigureError(Name + ": " + Why); };
    const std::size_t Open = Svg.find(MetadataOpen);
    if (Open == std::string::npos)
        Fail("the SVG file carries no figure description");
    const std::size_t Start = Open + std::string(MetadataOpen).size();
    const std::size_t End = Svg.find("</metadata>", Start);
    if (End == std::string::npos)
        Fail("the figure description in the SVG file has no end");
    std::string Text;
    for (std::size_t I = Start; I < End;) {
        const char C = Svg[I];
        if (C == '<')
            Fail("markup inside the figure description");
        if (C != '&') {
            Text += C;
            ++I;
            continue;
        }
        const std::size_t Semicolon = Svg.find(';', I);
        if (Semicolon == std::string::npos || Semicolon > End || Semicolon - I > 12)
            Fail("a broken character reference in the figure description");
        const std::string Name = Svg.substr(I + 1, Semicolon - I - 1);
        std::uint32_t Code = 0;
        if (Name == "amp") Code = '&';
        else if (Name == "lt") Code = '<';
        else if (Name == "gt") Code = '>';
        else if (Name == "quot") Code = '"';
        else if (Name == "apos") Code = '\'';
        else if (Name.size() > 1 && Name[0] == '#') {
            const bool Hex = Name[1] == 'x';
            const std::string Digits = Name.substr(Hex ? 2 : 1);
            if (Digits.empty() || Digits.find_first_not_of(Hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                Fail("a broken character reference in the figure description");
            Code = std::uint32_t(std::stoul(Digits, nullptr, Hex ? 16 : 10));
            if (Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
                Fail("a broken character reference in the figure description");
        } else {
            Fail("a broken character reference in the figure description");
        }
        PutUtf8(Text, Code);
        I = Semicolon + 1;
    }
    return Text;
}

} // namespace SvgFigure
