/*
 * Draws a figure as SVG text by giving the scene a draw target that appends elements to a string
 * instead of setting pixels. World points pass through the current window to picture coordinates.
 * Single lines are clipped and written at once, while polyline points gather in a run that becomes
 * one path when it breaks or ends. The finished body is then wrapped in the document's header and
 * group, and the description is inserted last.
 */
#include "SvgFigure.h"

#include "core/Clip.h"
#include "core/DrawTarget.h"
#include "core/FixedText.h"
#include "core/Picture.h"
#include "render/SvgMetadata.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace SvgFigure {
namespace {

std::string Colour(TColour C)
{
    // The hash, six digits and the terminator fill the eight bytes exactly, so a channel must not
    // exceed 255.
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
        // The clip box is widened by the pen width, so a line just outside still shows its edge:
        // at x = -1 with width 3 it covers up to x = 0.5.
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
        // Points not yet stroked are dropped here, so EndPolyline must come first.
        Run.clear();
        Last = Place(First);
        PolylineColour = C;
    }
    void PolylineTo(TPoint2D Next, TPointKey) override
    {
        const TPlace Far = Place(Next);
        // A segment is kept only if both ends are inside; one that crosses the border is left out
        // whole, not clipped. Points in, in, out, in, in give two paths, 1-2 and 4-5.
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
        // Unrounded coordinates are what gets written; Pixel only decides what is inside. Y is
        // subtracted because SVG's y grows downwards: offset 100, scale 2 and y = 10 give 80.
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

} // namespace

std::string Write(const TFigure& Figure)
{
    std::string Body;
    {
        // The block ends the scene before the target it draws on, and both before Body is used.
        TSvgTarget Target(Body);
        const auto Scene = std::make_unique<TScene>(Target);
        DrawFigure(*Scene, Figure);
    }
    const std::string W = std::to_string(Startup::Width), H = std::to_string(Startup::Height);
    std::string Svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "px\" height=\"" + H
                      + "px\" viewBox=\"0 0 " + W + " " + H + "\" version=\"1.1\">\n"
                      + "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" + Body
                      + "</g>\n</svg>\n";
    InsertSvgMetadata(Svg, FigureText(Figure, TFigureLayout::AsciiLines));
    return Svg;
}


} // namespace SvgFigure
