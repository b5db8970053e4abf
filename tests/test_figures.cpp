// Figures: the description's text, the vector pictures against the raster,
// the description carried by PNG, SVG and PDF files, and kivotel-render's
// --from and --palette.
#include "CoreSupport.h"
#include "core/files/Figure.h"
#include "core/drawing/Palette.h"
#include "core/files/PatchFile.h"
#include "core/drawing/Picture.h"
#include "core/drawing/RasterTarget.h"
#include "core/drawing/Scene.h"
#include "core/files/FileExtension.h"
#include "core/geometry/WindowFit.h"
#include "render/FigureFile.h"
#include "formats/PdfFigure.h"
#include "render/RasterFile.h"
#include "render/VectorTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- Figures to draw ----

// The standard patch bent by its twists, with a title that needs escapes in
// every format: quotes, a backslash, parentheses and letters beyond ASCII.
TPatchDocument OddPatch()
{
    TPatchDocument Document{StandardPatch, "Tr\xC3\xA4ger (gebogen) \"x\" \\ y \xE2\x80\x93 5\xC2\xB0"};
    Document.Patch({0, 0}, TRole::Twist) = {0, 0, 1800.25};
    Document.Patch({1, 1}, TRole::Twist) = {0, 0, -0.1};
    Document.Patch({1, 0}, TRole::TangentU) = {110.5, -95, 1.0 / 3};
    return Document;
}

TFigure StartupFigure()
{
    return {Startup::View, {StandardPatch, ""}, "default"};
}

TFigure OddFigure()
{
    return {{33.3, -12.25, -280.5, 310.125, -290}, OddPatch(), "safe"};
}

bool IsAscii(const std::string& Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To)
{
    const std::size_t At = Text.find(From);
    if (At == std::string::npos)
        ADD_FAILURE() << "no '" << From << "' in the text";
    else
        Text.replace(At, From.size(), To);
    return Text;
}

bool Exists(const std::string& Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0;
}

void WriteText(const std::string& Path, const std::string& Bytes)
{
    std::ofstream File(Path, std::ios::binary);
    File << Bytes;
}

// ---- The file name's extension, the one parser of it ----

TEST(FileExtension, IsTheLastComponentsLastSuffixInLowerCase)
{
    const struct {
        const char* Name;
        const char* Extension;
        TFigureFormat Format;
    } Cases[] = {
        {"fig.png", "png", TFigureFormat::Png},     {"a/b/FIG.PDF", "pdf", TFigureFormat::Pdf},
        {"x.tar.Svg", "svg", TFigureFormat::Svg},   {"w.PPM", "ppm", TFigureFormat::Ppm},
        {"w.bmp", "bmp", TFigureFormat::Bmp},       {"fig", "", TFigureFormat::Unknown},
        {"a.png/fig", "", TFigureFormat::Unknown},  {"fig.", "", TFigureFormat::Unknown},
        {".png", "png", TFigureFormat::Png},        {"f.jpg", "jpg", TFigureFormat::Unknown},
        {"f.p\xc3\xa4ng", "p\xc3\xa4ng", TFigureFormat::Unknown}, {"-", "", TFigureFormat::Unknown},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(FileExtension(Case.Name), Case.Extension) << Case.Name;
        EXPECT_EQ(FigureFormat(Case.Name), Case.Format) << Case.Name;
    }
}

// A file's format is what it starts with, after a byte order mark and white
// space for the text formats; nothing further in counts, so neither a PDF's
// "<svg" nor an SVG's "%PDF-" (in a title, say) makes it the other.
TEST(FigureFormat, OfBytesIsWhatTheFileStartsWith)
{
    const std::string Png = "\x89PNG\r\n\x1A\n";
    const std::string Bom = "\xEF\xBB\xBF";
    const std::string Svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">";
    const struct {
        const char* Name;
        std::string Bytes;
        TFigureFormat Format;
    } Cases[] = {
        {"a PNG", Png + std::string("\0\0\0\x0dIHDR", 8), TFigureFormat::Png},
        {"a BMP", "BM\x36\0\0\0", TFigureFormat::Bmp},
        {"a PPM", "P6\n500 505\n255\n", TFigureFormat::Ppm},
        {"a PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", TFigureFormat::Pdf},
        {"a PDF after a byte order mark and white space", Bom + " \r\n\t%PDF-1.7\n", TFigureFormat::Pdf},
        {"a PDF whose title says <svg", "%PDF-1.4\n1 0 obj << /Title (<svg> tags) >>\n", TFigureFormat::Pdf},
        {"an SVG", Svg + "</svg>", TFigureFormat::Svg},
        {"an SVG after a byte order mark and white space", Bom + "\n  <svg></svg>", TFigureFormat::Svg},
        {"an SVG whose title says %PDF-", Svg + "<title>compare with %PDF-1.4 handout</title></svg>",
         TFigureFormat::Svg},
        {"an SVG with %PDF- in a comment first", "<!-- %PDF-1.4 -->\n<svg/>", TFigureFormat::Svg},
        {"%PDF- after other text", "a handout: %PDF-1.4\n", TFigureFormat::Unknown},
        {"%PDF- after a byte of another kind", std::string("\0%PDF-1.4\n", 10), TFigureFormat::Unknown},
        {"markup that is no SVG", "<html><body>%PDF-1.4</body></html>", TFigureFormat::Unknown},
        {"a PNG signature after white space", " " + Png, TFigureFormat::Unknown},
        {"a PNG signature after a byte order mark", Bom + Png, TFigureFormat::Unknown},
        {"a patch file", "{\"kivotel\": \"patch\"}", TFigureFormat::Unknown},
        {"white space only", Bom + " \n", TFigureFormat::Unknown},
        {"nothing", "", TFigureFormat::Unknown},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FigureFormatOfBytes(Case.Bytes), Case.Format) << Case.Name;
}

// ---- The description ----

TEST(FigureText, ReadsBackBitForBitInEveryLayout)
{
    const double Tiny = std::numeric_limits<double>::denorm_min();
    const double Huge = std::numeric_limits<double>::max();
    const struct {
        const char* Name;
        TFigure Figure;
    } Cases[] = {
        {"the start-up figure", StartupFigure()},
        {"an odd patch and title, the safe palette", OddFigure()},
        {"numbers at the edges of the reals",
         {{-0.0, Tiny, -Huge, 9007199254740993.0, 0.1 + 0.2}, {StandardPatch, ""}, "default"}},
        {"whole numbers beyond 2^53 and thirds", {{1e300, -1.0 / 3, 123456789012345678.0, 2.5e-310, 7}, OddPatch(), "safe"}},
        {"a title of control characters", {Startup::View, {StandardPatch, std::string("a\tb\nc\x01\x7F", 8)}, "default"}},
    };
    for (const auto& Case : Cases) {
        for (const TFigureLayout Layout : {TFigureLayout::Lines, TFigureLayout::AsciiLines, TFigureLayout::AsciiLine}) {
            const std::string Text = FigureText(Case.Figure, Layout);
            TFigure Back;
            try {
                Back = ParseFigure(Text, "case.json");
            } catch (const std::exception& Error) {
                ADD_FAILURE() << Case.Name << ": " << Error.what() << "\n" << Text;
                continue;
            }
            EXPECT_TRUE(Back == Case.Figure) << Case.Name << "\n" << Text;
            EXPECT_EQ(FigureText(Back, Layout), Text) << Case.Name;
            if (Layout != TFigureLayout::Lines) {
                EXPECT_TRUE(IsAscii(Text)) << Case.Name << "\n" << Text;
            }
            EXPECT_EQ(Text.find('\n') == std::string::npos, Layout == TFigureLayout::AsciiLine) << Case.Name;
        }
    }
}

TEST(FigureText, HoldsThePatchAsItsFileDoes)
{
    const std::string Text = FigureText(OddFigure());
    EXPECT_EQ(Text.rfind("{\n"
                         "  \"kivotel\": \"figure\",\n"
                         "  \"version\": 1,\n"
                         "  \"view\": {\"alfa\": 33.3, \"beta\": -12.25, \"x1\": -280.5, \"x2\": 310.125, \"y1\": -290},\n"
                         "  \"palette\": \"safe\",\n"
                         "  \"patch\": {\n"
                         "    \"kivotel\": \"patch\",\n",
                         0),
              0u)
        << Text;
    // The title as UTF-8 in lines, as \u escapes in ASCII.
    EXPECT_NE(Text.find("Tr\xC3\xA4ger (gebogen) \\\"x\\\" \\\\ y"), std::string::npos) << Text;
    EXPECT_NE(FigureText(OddFigure(), TFigureLayout::AsciiLine).find("Tr\\u00e4ger"), std::string::npos);
    // The patch member is a patch file's document: saved on its own, it reads
    // as the patch.
    const std::size_t Start = Text.find("\"patch\": ") + 9;
    const std::string Inner = Text.substr(Start, Text.rfind('}') - Start);
    const TPatchDocument Patch = ParsePatch(Inner, "inner.json");
    EXPECT_TRUE(Patch.Patch == OddPatch().Patch);
    EXPECT_EQ(Patch.Title, OddPatch().Title);
}

TEST(FigureText, RefusesWhatCannotBeReadBack)
{
    TFigure NotANumber = StartupFigure();
    NotANumber.View.Beta = std::nan("");
    TFigure Infinite = StartupFigure();
    Infinite.Patch.Patch({0, 1}, TRole::Twist).y = INFINITY;
    TFigure Unnamed = StartupFigure();
    Unnamed.Palette = "sepia";
    // A title that fits the limit only as UTF-8 (\u007f in ASCII, six bytes
    // each) is written on one line in UTF-8; one that fits in no layout
    // is refused in each.
    TFigure Long = StartupFigure();
    Long.Patch.Title = std::string(FigureTextLimit / 2, '\x7F');
    EXPECT_EQ(FigureText(Long, TFigureLayout::AsciiLine), FigureText(Long, TFigureLayout::Line));
    EXPECT_EQ(FigureText(Long, TFigureLayout::AsciiLines), FigureText(Long, TFigureLayout::Line));
    EXPECT_NE(FigureText(Long), FigureText(Long, TFigureLayout::Line)); // one byte each: it fits in lines
    TFigure TooLong = StartupFigure();
    TooLong.Patch.Title = std::string(FigureTextLimit, 'x');
    for (const TFigureLayout Layout :
         {TFigureLayout::Lines, TFigureLayout::AsciiLines, TFigureLayout::AsciiLine, TFigureLayout::Line})
        EXPECT_EQ(FaultOf([&] { FigureText(TooLong, Layout); }),
                  "cannot describe the figure: its description would be larger than 4 MiB");
    EXPECT_EQ(FaultOf([&] { FigureText(NotANumber); }), "cannot describe the figure: view.beta is not a finite number");
    EXPECT_EQ(FaultOf([&] { FigureText(Infinite); }),
              "cannot describe the figure: a vector of the patch is not finite");
    EXPECT_EQ(FaultOf([&] { FigureText(Unnamed); }), "cannot describe the figure: unknown palette \"sepia\"");
}

// The odd figure with a title of Piece over and over, and 'x's, that
// makes its description in Layout exactly Size bytes long.
TFigure FigureOfSize(const std::string& Piece, TFigureLayout Layout, std::size_t Size)
{
    TFigure Figure = OddFigure();
    Figure.Patch.Title = Piece;
    const std::size_t One = FigureText(Figure, Layout).size();
    Figure.Patch.Title += Piece;
    const std::size_t Each = FigureText(Figure, Layout).size() - One;
    Figure.Patch.Title.clear();
    const std::size_t Pieces = 1 + (Size - One) / Each;
    for (std::size_t I = 0; I < Pieces; ++I)
        Figure.Patch.Title += Piece;
    Figure.Patch.Title += std::string(Size - One - (Pieces - 1) * Each, 'x'); // a byte each in every layout
    return Figure;
}

// What is read can be written again: a description at the limit in any of
// the layouts Kivotel writes (a PNG's lines, an SVG's lines in ASCII, a
// PDF's or a link's line of ASCII, a line of UTF-8) reads back and is
// written in every layout, on one line where the lines would not fit.
TEST(FigureText, WhatIsReadCanBeWrittenAgain)
{
    const std::string Umlaut = "\xC3\xA4"; // \u00e4 in ASCII
    const struct {
        const char* Name;
        std::string Piece;
        TFigureLayout Layout;
    } Cases[] = {
        {"lines of UTF-8", Umlaut, TFigureLayout::Lines},
        {"lines of ASCII", Umlaut, TFigureLayout::AsciiLines},
        {"a line of ASCII", "x", TFigureLayout::AsciiLine},
        {"a line of ASCII escapes", Umlaut, TFigureLayout::AsciiLine},
        {"a line of UTF-8", Umlaut, TFigureLayout::Line},
    };
    for (const auto& Case : Cases) {
        const TFigure Figure = FigureOfSize(Case.Piece, Case.Layout, FigureTextLimit);
        const std::string Text = FigureText(Figure, Case.Layout);
        ASSERT_EQ(Text.size(), FigureTextLimit) << Case.Name;
        TFigure Back;
        ASSERT_EQ(FaultOf([&] { Back = ParseFigure(Text, "d.json"); }), "no fault") << Case.Name;
        EXPECT_TRUE(Back == Figure) << Case.Name;
        for (const TFigureLayout Layout :
             {TFigureLayout::Lines, TFigureLayout::AsciiLines, TFigureLayout::AsciiLine, TFigureLayout::Line}) {
            std::string Again;
            EXPECT_EQ(FaultOf([&] { Again = FigureText(Back, Layout); }), "no fault") << Case.Name;
            EXPECT_LE(Again.size(), FigureTextLimit) << Case.Name;
            EXPECT_EQ(FaultOf([&] { EXPECT_TRUE(ParseFigure(Again, "again.json") == Figure) << Case.Name; }),
                      "no fault")
                << Case.Name;
        }
    }
    // A text squeezed tighter than Kivotel writes (no space after a colon or
    // a comma) may describe, within the limit, a figure that Kivotel would
    // write beyond it: that is refused where it is read.
    const auto Squeezed = [](std::string Text) {
        std::string Out;
        for (std::size_t I = 0; I < Text.size(); ++I)
            if (!(Text[I] == ' ' && I > 0 && (Text[I - 1] == ':' || Text[I - 1] == ',')))
                Out += Text[I];
        return Out;
    };
    const TFigure AtTheLimit = FigureOfSize("x", TFigureLayout::Line, FigureTextLimit);
    const std::string Tight = Squeezed(FigureText(AtTheLimit, TFigureLayout::Line));
    EXPECT_TRUE(ParseFigure(Tight, "d.json") == AtTheLimit);
    std::string TightBeyond = Tight;
    TightBeyond.insert(TightBeyond.find("xxx"), FigureTextLimit - Tight.size(), 'x'); // a longer title
    ASSERT_EQ(TightBeyond.size(), FigureTextLimit);
    EXPECT_EQ(FaultOf([&] { ParseFigure(TightBeyond, "d.json"); }),
              "d.json: larger than 4 MiB as Kivotel writes it, too large for a figure description");
}

TEST(ParseFigure, NamesTheSourceAndWhatIsWrong)
{
    const std::string Valid = FigureText(StartupFigure());
    const struct {
        const char* Name;
        std::string Text;
        std::string Message; // after "d.json: "
    } Cases[] = {
        {"empty", "", "the figure description is empty"},
        {"not JSON", "kivotel", "line 1, column 1: syntax error while parsing value - invalid literal"},
        {"cut short", Valid.substr(0, 40), "line 3, column 16: syntax error while parsing object key - unexpected end of input; expected string literal"},
        {"a NUL byte", Replaced(Valid, "\"version\"", std::string("\0version\"", 9)),
         "line 3, column 3: a NUL byte; a figure description is text"},
        {"an array", "[1]", "expected a JSON object at the top level; not a Kivotel figure description"},
        {"a patch file", PatchText({StandardPatch, ""}), "kivotel: expected \"figure\"; not a Kivotel figure description"},
        {"no kind", Replaced(Valid, "\"kivotel\": \"figure\",", ""), "kivotel: missing; not a Kivotel figure description"},
        {"version 2", Replaced(Valid, "\"version\": 1", "\"version\": 2"), "version: expected 1, found 2"},
        {"an unknown key", Replaced(Valid, "\"palette\"", "\"colours\": 1, \"palette\""), "colours: unknown key"},
        {"a key twice", Replaced(Valid, "\"palette\"", "\"palette\": \"safe\", \"palette\""), "palette: given twice"},
        {"no view", Replaced(Valid, "\"view\"", "\"sight\""), "sight: unknown key"},
        {"the view not an object", Replaced(Valid, "\"view\": {", "\"view\": 3, \"v\": {"), "v: unknown key"},
        {"a number as text", Replaced(Valid, "\"x2\": 300", "\"x2\": \"300\""), "view.x2: expected a number"},
        {"a number missing", Replaced(Valid, ", \"y1\": -300", ""), "view.y1: missing"},
        {"a view key unknown", Replaced(Valid, "\"y1\"", "\"y2\""), "view.y2: unknown key"},
        {"a number too large", Replaced(Valid, "\"beta\": 30", "\"beta\": 1e999"),
         "line 4, column 32: view.beta: the number 1e999 is beyond the range of 64-bit reals"},
        {"an unknown palette", Replaced(Valid, "\"default\"", "\"sepia\""), "palette: expected \"default\" or \"safe\""},
        {"a palette not a string", Replaced(Valid, "\"default\"", "1"), "palette: expected \"default\" or \"safe\""},
        {"no patch", Replaced(Valid, "\"patch\"", "\"batch\""), "batch: unknown key"},
        {"the patch not an object", Replaced(Valid, "\"patch\": {", "\"patch\": [], \"p\": {"), "p: unknown key"},
        {"a corner missing", Replaced(Valid, "\"u1v1\"", "\"u1v2\""), "patch.corners.u1v2: unknown key"},
        {"a vector of two", Replaced(Valid, "\"twist\": [0, 0, 0]}", "\"twist\": [0, 0]}"),
         "patch.corners.u0v0.twist: expected three numbers"},
        {"the patch of another kind", Replaced(Valid, "\"kivotel\": \"patch\"", "\"kivotel\": \"figure\""),
         "patch.kivotel: expected \"patch\""},
        {"too large", Valid + std::string(FigureTextLimit, ' '), "larger than 4 MiB, too large for a figure description"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(FaultOf([&] { ParseFigure(Case.Text, "d.json"); }), "d.json: " + Case.Message) << Case.Name;
        try {
            ParseFigure(Case.Text, "d.json");
        } catch (const EFigureError&) {
            continue;
        } catch (...) {
        }
        ADD_FAILURE() << Case.Name << " raised no EFigureError";
    }
    // A name is shown as plain text.
    EXPECT_EQ(FaultOf([] { ParseFigure("", "a\nb"); }), "a\\x0ab: the figure description is empty");
}

// ---- The vector picture against the raster ----

// The raster target, watched: every point as the raster maps it, the
// polyline segments it draws joined into runs, and its pen strokes.
class TWatchedRaster : public TDrawTarget {
public:
    struct TStroke {
        TScreenPoint A, B;
        TColour Colour;
        std::int32_t Width;
    };
    struct TRun {
        std::vector<TScreenPoint> Pixels;
        TColour Colour;
    };

    explicit TWatchedRaster(TRaster& Raster) : Inner(Raster) {}

    std::vector<TStroke> Strokes;
    std::vector<TRun> Runs;
    int Calls = 0; // the calls begun, the one that faulted included

    std::int32_t Width() const override { return Inner.Width(); }
    std::int32_t Height() const override { return Inner.Height(); }
    void Clear(TColour Background) override
    {
        ++Calls;
        Inner.Clear(Background);
    }
    void SetWindow(const TWorldWindow& NewWindow) override
    {
        ++Calls;
        Window = NewWindow;
        Inner.SetWindow(NewWindow);
    }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) override
    {
        ++Calls;
        Inner.PenLine(A, B, Colour, PenWidth);
        Strokes.push_back({Pixel(A), Pixel(B), Colour, PenWidth});
    }
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) override
    {
        ++Calls;
        Inner.StartPolyline(First, Key, Colour);
        Last = Pixel(First);
        Current = {{}, Colour};
    }
    void PolylineTo(TPoint2D Next, TPointKey Key) override
    {
        ++Calls;
        Inner.PolylineTo(Next, Key);
        const TScreenPoint Far = Pixel(Next);
        if (Inside(Last) && Inside(Far)) {
            if (Current.Pixels.empty())
                Current.Pixels.push_back(Last);
            Current.Pixels.push_back(Far);
        } else {
            EndRun();
        }
        Last = Far;
    }
    void EndPolyline() override
    {
        ++Calls;
        Inner.EndPolyline();
        EndRun();
    }

private:
    TRasterTarget Inner;
    TWorldWindow Window;
    TScreenPoint Last{};
    TRun Current;

    TScreenPoint Pixel(TPoint2D P) const { return {Window.ScreenX(P.x), Window.ScreenY(P.y)}; }
    bool Inside(TScreenPoint P) const { return 0 <= P.X && P.X < Width() && 0 <= P.Y && P.Y < Height(); }
    void EndRun()
    {
        if (!Current.Pixels.empty())
            Runs.push_back(Current);
        Current.Pixels.clear();
    }
};

// Counts the calls a target is given, the one that faulted included.
class TCountedTarget : public TDrawTarget {
public:
    explicit TCountedTarget(TDrawTarget& Inner) : Inner(Inner) {}
    int Calls = 0;

    std::int32_t Width() const override { return Inner.Width(); }
    std::int32_t Height() const override { return Inner.Height(); }
    void Clear(TColour Background) override { ++Calls, Inner.Clear(Background); }
    void SetWindow(const TWorldWindow& Window) override { ++Calls, Inner.SetWindow(Window); }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) override
    {
        ++Calls, Inner.PenLine(A, B, Colour, PenWidth);
    }
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) override
    {
        ++Calls, Inner.StartPolyline(First, Key, Colour);
    }
    void PolylineTo(TPoint2D Next, TPointKey Key) override { ++Calls, Inner.PolylineTo(Next, Key); }
    void EndPolyline() override { ++Calls, Inner.EndPolyline(); }

private:
    TDrawTarget& Inner;
};

// The raster of a figure, with what its target was given.
struct TWatchedPicture {
    TRaster Raster;
    std::unique_ptr<TWatchedRaster> Target;
};

TWatchedPicture DrawWatched(const TFigure& Figure)
{
    TWatchedPicture Picture;
    Picture.Raster.SetImageSize(Startup::Width, Startup::Height);
    Picture.Target = std::make_unique<TWatchedRaster>(Picture.Raster);
    const auto Scene = std::make_unique<TScene>(*Picture.Target);
    DrawFigure(*Scene, Figure);
    return Picture;
}

// -- What an SVG file draws, read from its text --

struct TSvgPoint {
    double X, Y;
};

struct TSvgElement {
    std::string Name; // "path", "rect"
    std::string Fill, Stroke, StrokeWidth, LineCap, LineJoin;
    std::vector<TSvgPoint> Points; // a path's points, in order
    std::string Attributes;
};

std::string Attribute(const std::string& Tag, const std::string& Name)
{
    const std::string Key = " " + Name + "=\"";
    const std::size_t At = Tag.find(Key);
    if (At == std::string::npos)
        return "";
    const std::size_t Start = At + Key.size();
    return Tag.substr(Start, Tag.find('"', Start) - Start);
}

// A presentation property, from the style attribute or an attribute of its own.
std::string Property(const std::string& Tag, const std::string& Name)
{
    const std::string Style = ";" + Attribute(Tag, "style");
    const std::size_t At = Style.find(";" + Name + ":");
    if (At != std::string::npos) {
        const std::size_t Start = At + Name.size() + 2;
        return Style.substr(Start, Style.find(';', Start) - Start);
    }
    return Attribute(Tag, Name);
}

// The path's points: only M and L, which are all a polyline needs.
bool PathPoints(const std::string& Data, std::vector<TSvgPoint>& Points)
{
    std::size_t At = 0;
    bool Started = false;
    while (At < Data.size()) {
        while (At < Data.size() && Data[At] == ' ')
            ++At;
        if (At >= Data.size())
            break;
        const char Command = Data[At++];
        if ((Command != 'M' || Started) && (Command != 'L' || !Started))
            return false;
        Started = true;
        char* End = nullptr;
        const double X = std::strtod(Data.c_str() + At, &End);
        const double Y = std::strtod(End, &End);
        if (End == Data.c_str() + At)
            return false;
        At = std::size_t(End - Data.c_str());
        Points.push_back({X, Y});
    }
    return Points.size() >= 2;
}

std::vector<TSvgElement> SvgElements(const std::string& Svg)
{
    std::vector<TSvgElement> Elements;
    for (std::size_t At = Svg.find('<'); At != std::string::npos; At = Svg.find('<', At + 1)) {
        const std::size_t End = Svg.find('>', At);
        const std::string Tag = Svg.substr(At, End - At + 1);
        TSvgElement Element;
        Element.Name = Tag.substr(1, Tag.find_first_of(" />") - 1);
        if (Element.Name != "path" && Element.Name != "rect")
            continue;
        Element.Fill = Property(Tag, "fill");
        Element.Stroke = Property(Tag, "stroke");
        Element.StrokeWidth = Property(Tag, "stroke-width");
        Element.LineCap = Property(Tag, "stroke-linecap");
        Element.LineJoin = Property(Tag, "stroke-linejoin");
        Element.Attributes = Tag;
        if (Element.Name == "path" && !PathPoints(Attribute(Tag, "d"), Element.Points))
            ADD_FAILURE() << "a path that is not a polyline: " << Tag;
        Elements.push_back(Element);
    }
    return Elements;
}

// An SVG colour, rgb(R%,G%,B%) as cairo writes it, or #rrggbb.
bool SvgColour(const std::string& Text, TColour& Colour)
{
    double Parts[3];
    if (std::sscanf(Text.c_str(), "rgb(%lf%%,%lf%%,%lf%%)", &Parts[0], &Parts[1], &Parts[2]) == 3) {
        Colour = {std::uint8_t(std::lround(Parts[0] * 2.55)), std::uint8_t(std::lround(Parts[1] * 2.55)),
                  std::uint8_t(std::lround(Parts[2] * 2.55))};
        return true;
    }
    unsigned R, G, B;
    if (std::sscanf(Text.c_str(), "#%2x%2x%2x", &R, &G, &B) == 3) {
        Colour = {std::uint8_t(R), std::uint8_t(G), std::uint8_t(B)};
        return true;
    }
    return false;
}

std::string ColourText(TColour C)
{
    return std::to_string(C.Red) + "," + std::to_string(C.Green) + "," + std::to_string(C.Blue);
}

// Within half a pixel of the pixel's place, and 1/256 of a unit more for a
// writer that holds its coordinates to that (as cairo does).
constexpr double Near = 0.5 + 1.0 / 256 + 1e-6;

bool AtPixel(TSvgPoint P, TScreenPoint Pixel)
{
    return std::fabs(P.X - Pixel.X) <= Near && std::fabs(P.Y - Pixel.Y) <= Near;
}

// The distance from P to the segment A-B.
double Distance(TSvgPoint P, TSvgPoint A, TSvgPoint B)
{
    const double Dx = B.X - A.X, Dy = B.Y - A.Y, L = Dx * Dx + Dy * Dy;
    const double T = L == 0 ? 0 : std::clamp(((P.X - A.X) * Dx + (P.Y - A.Y) * Dy) / L, 0.0, 1.0);
    return std::hypot(P.X - A.X - T * Dx, P.Y - A.Y - T * Dy);
}

// Does the segment between the pixels come within Margin of the page?
bool ReachesPage(TScreenPoint A, TScreenPoint B, double Margin)
{
    double T0 = 0, T1 = 1;
    const double X0 = A.X, Y0 = A.Y, Dx = double(B.X) - A.X, Dy = double(B.Y) - A.Y;
    const double P[4] = {-Dx, Dx, -Dy, Dy};
    const double Q[4] = {X0 + Margin, Startup::Width + Margin - X0, Y0 + Margin, Startup::Height + Margin - Y0};
    for (int I = 0; I < 4; ++I) {
        if (P[I] == 0) {
            if (Q[I] < 0)
                return false;
            continue;
        }
        const double R = Q[I] / P[I];
        if (P[I] < 0)
            T0 = std::max(T0, R);
        else
            T1 = std::min(T1, R);
    }
    return T0 <= T1;
}

bool OnPage(TScreenPoint P)
{
    return 0 <= P.X && P.X < Startup::Width && 0 <= P.Y && P.Y < Startup::Height;
}

struct TViewCase {
    const char* Name;
    TFigure Figure;
    bool Split; // a curve of the net leaves the picture: not 42 runs
};

std::vector<TViewCase> ViewCases()
{
    TFigure Zoomed = StartupFigure();
    Zoomed.View = {20, 30, -110, 130, -120};
    TFigure Odd = OddFigure();
    TFigure Below{{200, -45.5, -400, 400, -350}, {StandardPatch, "below"}, "safe"};
    TFigure Close = StartupFigure();
    Close.View = {75, 10, -40, 40, -10};
    return {{"the start-up view", StartupFigure(), false},
            {"zoomed in, the net cut by the edges", Zoomed, true},
            {"an odd patch, the safe palette", Odd, false},
            {"from below", Below, false},
            {"close up, tangents beyond the page", Close, true}};
}

TEST(VectorFigure, SvgDrawsWhatTheRasterDraws)
{
    for (const TViewCase& Case : ViewCases()) {
        SCOPED_TRACE(Case.Name);
        const TWatchedPicture Raster = DrawWatched(Case.Figure);
        const TPalette& Palette = *PaletteNamed(Case.Figure.Palette);
        const std::string Svg = VectorFigure(Case.Figure, TFigureFormat::Svg);
        EXPECT_NE(Svg.find("width=\"500px\" height=\"505px\" viewBox=\"0 0 500 505\""), std::string::npos);
        EXPECT_EQ(Svg.find("<text"), std::string::npos);

        const std::vector<TSvgElement> Elements = SvgElements(Svg);
        ASSERT_FALSE(Elements.empty());
        // The background first, the whole page white.
        TColour Colour{};
        EXPECT_EQ(Elements[0].Name, "rect");
        EXPECT_TRUE(SvgColour(Elements[0].Fill, Colour) && Colour == Palette.Background) << Elements[0].Fill;
        for (const char* Edge : {"x=\"0\"", "y=\"0\"", "width=\"500\"", "height=\"505\""})
            EXPECT_NE(Elements[0].Attributes.find(Edge), std::string::npos) << Elements[0].Attributes;

        // Then the pen's strokes, in the raster's order: each that reaches the
        // page, its ends where the raster's are (or on its line, where the
        // page clips it), its width and colour the raster's, round caps.
        std::size_t Next = 1;
        for (const TWatchedRaster::TStroke& Stroke : Raster.Target->Strokes) {
            const TSvgPoint A{double(Stroke.A.X), double(Stroke.A.Y)}, B{double(Stroke.B.X), double(Stroke.B.Y)};
            const auto OnStroke = [&](const TSvgElement& Path) {
                return Path.Points.size() == 2 && Distance(Path.Points[0], A, B) <= 1
                       && Distance(Path.Points[1], A, B) <= 1;
            };
            if (Next >= Elements.size() || Elements[Next].StrokeWidth != std::to_string(Stroke.Width)
                || !OnStroke(Elements[Next])) {
                EXPECT_FALSE(ReachesPage(Stroke.A, Stroke.B, 1))
                    << "the stroke from " << Stroke.A.X << ", " << Stroke.A.Y << " to " << Stroke.B.X << ", "
                    << Stroke.B.Y << " is missing";
                continue;
            }
            const TSvgElement& Path = Elements[Next++];
            EXPECT_TRUE(SvgColour(Path.Stroke, Colour) && Colour == Stroke.Colour) << Path.Stroke;
            EXPECT_EQ(Path.LineCap, "round");
            // Clipped a pen width beyond the page, give or take the clip's rounding.
            const double Slack = 1e-9;
            for (const TSvgPoint& End : Path.Points)
                EXPECT_TRUE(End.X >= -2 - Slack && End.X <= 502 + Slack && End.Y >= -2 - Slack
                            && End.Y <= 507 + Slack)
                    << Path.Attributes;
            if (OnPage(Stroke.A) && OnPage(Stroke.B)) {
                EXPECT_TRUE(AtPixel(Path.Points[0], Stroke.A)) << Path.Attributes;
                EXPECT_TRUE(AtPixel(Path.Points[1], Stroke.B)) << Path.Attributes;
            }
        }
        EXPECT_EQ(Elements[Next].StrokeWidth, "1") << "a stroke the raster does not draw";

        // Then the net: one polyline for each run of segments the raster
        // draws, one unit wide, in the net's colour. A writer may join
        // segments that go on in the same direction, so a polyline's points
        // are some of the run's: its ends and others in order, each within
        // half a pixel of the pixel the raster drew there.
        const auto& Runs = Raster.Target->Runs;
        ASSERT_EQ(Elements.size() - Next, Runs.size()) << "net polylines";
        EXPECT_EQ(Runs.size() != 42, Case.Split) << Runs.size() << " runs";
        for (std::size_t R = 0; R < Runs.size(); ++R) {
            const TSvgElement& Path = Elements[Next + R];
            const std::vector<TScreenPoint>& Pixels = Runs[R].Pixels;
            EXPECT_EQ(Path.StrokeWidth, "1");
            EXPECT_EQ(Path.LineCap, "round");
            EXPECT_EQ(Path.LineJoin, "round");
            EXPECT_TRUE(SvgColour(Path.Stroke, Colour) && Colour == Palette.Net)
                << Path.Stroke << " for " << ColourText(Palette.Net);
            ASSERT_GE(Path.Points.size(), 2u);
            EXPECT_TRUE(AtPixel(Path.Points.front(), Pixels.front())) << "run " << R << ": " << Path.Attributes;
            EXPECT_TRUE(AtPixel(Path.Points.back(), Pixels.back())) << "run " << R << ": " << Path.Attributes;
            std::size_t K = 0;
            for (const TSvgPoint& Point : Path.Points) {
                while (K < Pixels.size() && !AtPixel(Point, Pixels[K]))
                    ++K;
                EXPECT_LT(K, Pixels.size()) << "run " << R << ": (" << Point.X << ", " << Point.Y
                                            << ") is at no pixel of the raster's, in order";
            }
            for (const TScreenPoint& Pixel : Pixels)
                EXPECT_EQ(ColourText(Raster.Raster.Pixel(Pixel.X, Pixel.Y)), ColourText(Palette.Net))
                    << "the raster's pixel " << Pixel.X << ", " << Pixel.Y;
        }
    }
}

TEST(VectorFigure, SvgIsValidXml)
{
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    for (const TViewCase& Case : ViewCases()) {
        WriteText(Folder.File("f.svg"), VectorFigure(Case.Figure, TFigureFormat::Svg));
        const TProgramRun Run = RunProgram("/usr/bin/xmllint", {"--noout", Folder.File("f.svg")}, Folder.Path);
        EXPECT_EQ(Run.Status, 0) << Case.Name << ": " << Run.Err;
    }
}

// Every pixel the raster draws has one near it in the PDF's rendering at 72
// dots per inch that is dark, and of its colour laid over white at a quarter
// strength or more (the rendering's edges are smoothed) unless another
// colour is drawn over it there; every dark pixel of the rendering has one
// the raster draws near it.
TEST(VectorFigure, PdfRenderingCoversTheRaster)
{
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    for (const TViewCase& Case : ViewCases()) {
        SCOPED_TRACE(Case.Name);
        const TWatchedPicture Raster = DrawWatched(Case.Figure);
        WriteText(Folder.File("f.pdf"), VectorFigure(Case.Figure, TFigureFormat::Pdf));
        const TProgramRun Info = RunProgram("/usr/bin/pdfinfo", {Folder.File("f.pdf")}, Folder.Path);
        EXPECT_EQ(Info.Status, 0) << Info.Err;
        EXPECT_NE(Info.Out.find("Page size:       500 x 505 pts"), std::string::npos) << Info.Out;
        const TProgramRun Render = RunProgram(
            "/usr/bin/pdftoppm", {"-png", "-r", "72", "-singlefile", Folder.File("f.pdf"), Folder.File("r")}, Folder.Path);
        ASSERT_EQ(Render.Status, 0) << Render.Err;
        const TRaster Rendering = ReadPng(Folder.File("r.png"));
        ASSERT_EQ(Rendering.Width(), 500);
        ASSERT_EQ(Rendering.Height(), 505);

        const auto Strength = [](TColour Seen, TColour Drawn) {
            // Seen = white + a * (Drawn - white): a by least squares, and how far off.
            const double D[3] = {255.0 - Drawn.Red, 255.0 - Drawn.Green, 255.0 - Drawn.Blue};
            const double S[3] = {255.0 - Seen.Red, 255.0 - Seen.Green, 255.0 - Seen.Blue};
            const double L = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
            const double A = (S[0] * D[0] + S[1] * D[1] + S[2] * D[2]) / L;
            double Off = 0;
            for (int I = 0; I < 3; ++I)
                Off = std::max(Off, std::fabs(S[I] - A * D[I]));
            return Off <= 48 ? A : 0.0;
        };
        const TColour White{255, 255, 255};
        const auto Dark = [](TColour C) { return std::max({255 - C.Red, 255 - C.Green, 255 - C.Blue}) >= 64; };
        const auto Inside = [](int X, int Y) { return X >= 0 && Y >= 0 && X < 500 && Y < 505; };
        int Missing = 0, Stray = 0;
        for (int Y = 0; Y < 505; ++Y)
            for (int X = 0; X < 500; ++X) {
                const TColour Drawn = Raster.Raster.Pixel(X, Y), Seen = Rendering.Pixel(X, Y);
                bool Near = Drawn == White, Coloured = Drawn == White, Overdrawn = false, Explained = !Dark(Seen);
                for (int Dy = -1; Dy <= 1; ++Dy)
                    for (int Dx = -1; Dx <= 1; ++Dx) {
                        if (!Inside(X + Dx, Y + Dy))
                            continue;
                        const TColour Around = Rendering.Pixel(X + Dx, Y + Dy);
                        const TColour Other = Raster.Raster.Pixel(X + Dx, Y + Dy);
                        Near = Near || Dark(Around);
                        Coloured = Coloured || Strength(Around, Drawn) >= 0.25;
                        Overdrawn = Overdrawn || (Other != White && Other != Drawn);
                    }
                // Two pixels off, for the smoothed edge of a stroke.
                for (int Dy = -2; Dy <= 2; ++Dy)
                    for (int Dx = -2; Dx <= 2; ++Dx)
                        Explained = Explained || (Inside(X + Dx, Y + Dy) && Raster.Raster.Pixel(X + Dx, Y + Dy) != White);
                if ((!Near || !(Coloured || Overdrawn)) && Missing++ < 5)
                    ADD_FAILURE() << "the raster's pixel " << X << ", " << Y << " (" << ColourText(Drawn)
                                  << ") has nothing " << (Near ? "of its colour " : "dark ") << "near it in the PDF";
                if (!Explained && Stray++ < 5)
                    ADD_FAILURE() << "the PDF's pixel " << X << ", " << Y << " (" << ColourText(Seen)
                                  << ") is far from anything the raster draws";
            }
        EXPECT_EQ(Missing, 0);
        EXPECT_EQ(Stray, 0);
    }
}

// The page's numbers in PDF's own notation, which has no exponent: each
// reads back (strtod) to the value written, with the digits the shortest
// text of the value has.
TEST(VectorFigure, PdfNumbersArePlainDecimals)
{
    const struct {
        double Value;
        const char* Text;
    } Cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.3333333333333333"},
        {128 / 255.0, "0.5019607843137255"},
        {68.48154330817192, "68.48154330817192"},
        {1e6, "1000000"},
        {-123456789e5, "-12345678900000"},
        {9999999.5, "9999999.5"},
        {1.5e-05, "0.000015"},
        {-2.5e-7, "-0.00000025"},
        {1.2345678901234568e-5, "0.000012345678901234568"},
        {1e21, "1000000000000000000000"},
        {std::numeric_limits<double>::denorm_min(), nullptr},
        {-std::numeric_limits<double>::max(), nullptr},
    };
    for (const auto& Case : Cases) {
        const std::string Text = PdfNumber(Case.Value);
        if (Case.Text) {
            EXPECT_EQ(Text, Case.Text);
        }
        EXPECT_EQ(Text.find_first_not_of("-.0123456789"), std::string::npos) << Text;
        EXPECT_EQ(std::count(Text.begin(), Text.end(), '.'), Text.find('.') == std::string::npos ? 0 : 1) << Text;
        EXPECT_EQ(std::strtod(Text.c_str(), nullptr), Case.Value) << Text;
    }
}

// The file's structure as a reader finds it: the header and the end, the
// cross-reference table where startxref says, each object at the offset the
// table gives, each stream as long as its /Length, the trailer's /Root a
// catalog and its /Info the dictionary with the description. Poppler reads
// and draws the file without a complaint (it would mend a broken table
// quietly, so the offsets are checked here).
TEST(VectorFigure, PdfObjectsAreWhereItsTableSays)
{
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    std::vector<TViewCase> Cases = ViewCases();
    TFigure Shaded = OddFigure();
    Shaded.Look = {THiddenLines::Dim, TSurfaceFill::Shaded, false};
    Cases.push_back({"shaded, the hidden lines dim", Shaded, false});
    for (const TViewCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Pdf = VectorFigure(Case.Figure, TFigureFormat::Pdf);
        EXPECT_EQ(Pdf.compare(0, 9, "%PDF-1.4\n"), 0);
        ASSERT_GT(Pdf.size(), 7u);
        EXPECT_EQ(Pdf.substr(Pdf.size() - 7), "\n%%EOF\n");
        const std::size_t Start = Pdf.rfind("\nstartxref\n");
        ASSERT_NE(Start, std::string::npos);
        const std::size_t Table = std::strtoul(Pdf.c_str() + Start + 11, nullptr, 10);
        ASSERT_EQ(Pdf.compare(Table, 5, "xref\n"), 0) << "startxref " << Table;
        unsigned First = 1, Count = 0;
        int Used = 0;
        ASSERT_EQ(std::sscanf(Pdf.c_str() + Table + 5, "%u %u%n", &First, &Count, &Used), 2);
        EXPECT_EQ(First, 0u);
        std::size_t Entry = Table + 5 + std::size_t(Used);
        ASSERT_EQ(Pdf[Entry++], '\n');
        EXPECT_EQ(Pdf.substr(Entry, 20), "0000000000 65535 f \n");
        std::vector<std::size_t> Offsets(Count);
        for (unsigned N = 1; N < Count; ++N) {
            const std::string Line = Pdf.substr(Entry + 20 * N, 20);
            ASSERT_EQ(Line.substr(10), " 00000 n \n") << "entry " << N << ": " << Line;
            Offsets[N] = std::strtoul(Line.c_str(), nullptr, 10);
            const std::string Header = std::to_string(N) + " 0 obj\n";
            EXPECT_EQ(Pdf.compare(Offsets[N], Header.size(), Header), 0) << "object " << N << " at " << Offsets[N];
            EXPECT_EQ(Pdf[Offsets[N] - 1], '\n') << "object " << N;
            // A stream: its bytes end where its /Length says.
            const std::size_t Stream = Pdf.find(">>\nstream\n", Offsets[N]), End = Pdf.find("endobj", Offsets[N]);
            if (Stream < End) {
                const std::size_t Length = Pdf.find("/Length ", Offsets[N]);
                ASSERT_LT(Length, Stream);
                const std::size_t Bytes = std::strtoul(Pdf.c_str() + Length + 8, nullptr, 10);
                EXPECT_EQ(Pdf.compare(Stream + 10 + Bytes, 17, "\nendstream\nendobj"), 0) << "object " << N;
            }
        }
        const std::size_t Trailer = Entry + 20 * Count;
        EXPECT_EQ(Pdf.compare(Trailer, 8, "trailer\n"), 0);
        const std::string Rest = Pdf.substr(Trailer, Start - Trailer);
        EXPECT_NE(Rest.find("/Size " + std::to_string(Count) + " "), std::string::npos) << Rest;
        const auto Referred = [&](const char* Key) {
            const std::size_t At = Rest.find(Key);
            const unsigned N = At == std::string::npos ? 0 : unsigned(std::strtoul(Rest.c_str() + At + std::strlen(Key), nullptr, 10));
            return N > 0 && N < Count ? Pdf.substr(Offsets[N], Pdf.find("endobj", Offsets[N]) - Offsets[N]) : std::string();
        };
        EXPECT_NE(Referred("/Root ").find("/Type /Catalog"), std::string::npos) << Rest;
        EXPECT_NE(Referred("/Info ").find("/Subject "), std::string::npos) << Rest;

        WriteText(Folder.File("f.pdf"), Pdf);
        const TProgramRun Info = RunProgram("/usr/bin/pdfinfo", {Folder.File("f.pdf")}, Folder.Path);
        EXPECT_EQ(Info.Status, 0);
        EXPECT_EQ(Info.Err, "");
        const TProgramRun Render = RunProgram(
            "/usr/bin/pdftoppm", {"-png", "-r", "72", "-singlefile", Folder.File("f.pdf"), Folder.File("r")}, Folder.Path);
        EXPECT_EQ(Render.Status, 0);
        EXPECT_EQ(Render.Err, "");
    }
}

// A shaded surface, with its hidden lines or without, rendered by poppler:
// within the fills, the raster's colours (but for the smoothing of the
// edges nearby), and no seams between the triangles.
TEST(VectorFigure, PdfRenderingOfAShadedSurfaceIsTheRasters)
{
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    for (const THiddenLines Hidden : {THiddenLines::Show, THiddenLines::Remove}) {
        TFigure Figure = OddFigure();
        Figure.View = {33.3, -12.25, -150, 150, -170};
        Figure.Look = {Hidden, TSurfaceFill::Shaded, false};
        SCOPED_TRACE(HiddenLinesName(Hidden));
        TPicture Raster;
        Raster.Raster.SetImageSize(Figure.Width, Figure.Height);
        DrawFigure(Raster.Scene, Figure);
        WriteText(Folder.File("f.pdf"), VectorFigure(Figure, TFigureFormat::Pdf));
        const TProgramRun Render = RunProgram(
            "/usr/bin/pdftoppm", {"-png", "-r", "72", "-singlefile", Folder.File("f.pdf"), Folder.File("r")}, Folder.Path);
        ASSERT_EQ(Render.Status, 0) << Render.Err;
        const TRaster Rendering = ReadPng(Folder.File("r.png"));
        ASSERT_EQ(Rendering.Width(), Figure.Width);
        ASSERT_EQ(Rendering.Height(), Figure.Height);
        // The pixels within the fills, two pixels from any other colour. (The
        // dashes of dim lines are not compared: the raster counts them in
        // pixels, the PDF along the line.)
        int Inside = 0, Wrong = 0;
        for (int Y = 2; Y + 2 < Figure.Height; ++Y)
            for (int X = 2; X + 2 < Figure.Width; ++X) {
                const TColour Drawn = Raster.Raster.Pixel(X, Y);
                bool Uniform = Drawn != Raster.Scene.Palette.Background;
                for (int Dy = -2; Dy <= 2 && Uniform; ++Dy)
                    for (int Dx = -2; Dx <= 2 && Uniform; ++Dx)
                        Uniform = Raster.Raster.Pixel(X + Dx, Y + Dy) == Drawn;
                if (!Uniform)
                    continue;
                ++Inside;
                const TColour Seen = Rendering.Pixel(X, Y);
                const int Off = std::max({std::abs(Drawn.Red - Seen.Red), std::abs(Drawn.Green - Seen.Green),
                                          std::abs(Drawn.Blue - Seen.Blue)});
                if (Off > 16 && Wrong++ < 5)
                    ADD_FAILURE() << "the PDF's pixel " << X << ", " << Y << " is " << ColourText(Seen) << ", not "
                                  << ColourText(Drawn);
            }
        EXPECT_GT(Inside, 20000) << "the surface fills much of the page";
        EXPECT_EQ(Wrong, 0);
    }
}

// The same faults from the same call of the target: the view's own ones
// before any point is mapped, a point beyond the 32-bit pixels at the first
// tangent, and net points beyond them halfway through the net.
TEST(VectorFigure, FaultsWhereTheRasterFaults)
{
    TPatchDocument FarTwist{StandardPatch, ""};
    FarTwist.Patch({1, 0}, TRole::Twist) = {0, 1e12, 0};
    const struct {
        const char* Name;
        TFigure Figure;
        const char* Fault;
    } Cases[] = {
        {"an angle of zero", {{0, 30, -300, 300, -300}, {StandardPatch, ""}, "default"}, FloatFault::ZeroDivide},
        {"an empty world window", {{20, 30, 300, 300, -300}, {StandardPatch, ""}, "default"}, FloatFault::ZeroDivide},
        {"a top edge too large", {{20, 30, -1e308, 1e308, -300}, {StandardPatch, ""}, "default"}, FloatFault::Overflow},
        {"a tiny world window", {{20, 30, -1e-300, 1e-300, -1e-300}, {StandardPatch, ""}, "default"},
         FloatFault::InvalidOp},
        {"a twist far out", {Startup::View, FarTwist, "safe"}, FloatFault::InvalidOp},
    };
    TScratchFolder Folder;
    ASSERT_FALSE(Folder.Path.empty());
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRaster Raster;
        Raster.SetImageSize(Startup::Width, Startup::Height);
        TRasterTarget RasterTarget(Raster);
        TCountedTarget CountedRaster(RasterTarget);
        const auto RasterScene = std::make_unique<TScene>(CountedRaster);
        EXPECT_EQ(FaultOf([&] { DrawFigure(*RasterScene, Case.Figure); }), Case.Fault);

        // The vector target on an image of its own, counted.
        const TCairoLibrary& Cairo = CairoLibrary();
        const int Stride = Cairo.cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, 500);
        std::vector<unsigned char> Pixels(std::size_t(Stride) * 505);
        cairo_surface_t* const Surface
            = Cairo.cairo_image_surface_create_for_data(Pixels.data(), CAIRO_FORMAT_RGB24, 500, 505, Stride);
        cairo_t* const Context = Cairo.cairo_create(Surface);
        {
            TVectorTarget Vector(Context, Startup::Width, Startup::Height);
            TCountedTarget CountedVector(Vector);
            const auto VectorScene = std::make_unique<TScene>(CountedVector);
            EXPECT_EQ(FaultOf([&] { DrawFigure(*VectorScene, Case.Figure); }), Case.Fault);
            EXPECT_EQ(CountedVector.Calls, CountedRaster.Calls);
        }
        Cairo.cairo_destroy(Context);
        Cairo.cairo_surface_destroy(Surface);
        for (const TFigureFormat Format : {TFigureFormat::Svg, TFigureFormat::Pdf})
            EXPECT_EQ(FaultOf([&] { VectorFigure(Case.Figure, Format); }), Case.Fault);
        if (std::string(Case.Name) == "a twist far out") {
            EXPECT_GT(CountedRaster.Calls, 40) << "the fault came before the net";
        }

        // WriteFigure: the fault as a sentence, and no file.
        for (const char* Name : {"f.png", "f.svg", "f.pdf", "f.bmp"}) {
            std::string Problem;
            EXPECT_FALSE(WriteFigure(Folder.File(Name), Case.Figure, Problem)) << Name;
            EXPECT_EQ(Problem, std::string(Case.Fault) + ".") << Name;
            EXPECT_FALSE(Exists(Folder.File(Name))) << Name;
        }
    }
}

// ---- Figure files ----

class FigureFileTest : public ::testing::Test {
protected:
    TScratchFolder Folder;
    void SetUp() override { ASSERT_FALSE(Folder.Path.empty()) << "no scratch folder"; }
    std::string File(const std::string& Name) const { return Folder.File(Name); }
    TProgramRun Render(const std::vector<std::string>& Arguments) const
    {
        return RunProgram(KIVOTEL_RENDER, Arguments, Folder.Path);
    }
};

TEST_F(FigureFileTest, WriteFigureWritesEveryFormatAndReadsBack)
{
    for (const TFigure& Figure : {StartupFigure(), OddFigure()}) {
        for (const std::string Name : {"w.png", "w.svg", "w.pdf", "W.SVG", "w.bmp", "w.ppm"}) {
            std::string Problem;
            ASSERT_TRUE(WriteFigure(File(Name), Figure, Problem)) << Name << ": " << Problem;
            const std::string Bytes = FileBytes(File(Name));
            const bool Carries = Name.find("bmp") == std::string::npos && Name.find("ppm") == std::string::npos;
            if (Carries) {
                EXPECT_TRUE(ReadFigureFile(File(Name)) == Figure) << Name;
            } else {
                EXPECT_EQ(FaultOf([&] { ReadFigureFile(File(Name)); }).find(File(Name) + ": a "), 0u) << Name;
            }
        }
        // The raster is the picture's, pixel for pixel.
        TPicture Picture;
        Picture.Scene.Palette = *PaletteNamed(Figure.Palette);
        Picture.Draw(Figure.View, Figure.Patch.Patch);
        EXPECT_TRUE(ReadPng(File("w.png")) == Picture.Raster);
    }
    // The PNG's description is the figure's text in an iTXt chunk.
    EXPECT_NE(FileBytes(File("w.png")).find(std::string("iTXtkivotel\0\1\0", 15)), std::string::npos);
}

// cairo is loaded for smooth lines alone: the renderer writes the other
// pictures, SVG and PDF figures among them, without it (the dynamic linker
// names each library it loads).
TEST_F(FigureFileTest, OnlySmoothLinesLoadCairo)
{
    for (const std::string Name : {"f.png", "f.svg", "f.pdf", "f.bmp", "smooth.png"}) {
        std::vector<std::string> Arguments{"LD_DEBUG=libs", KIVOTEL_RENDER, "-o", File(Name)};
        if (Name == "smooth.png")
            Arguments.push_back("--smooth");
        const TProgramRun Run = RunProgram("/usr/bin/env", Arguments, Folder.Path);
        EXPECT_EQ(Run.Status, 0) << Name;
        EXPECT_NE(Run.Err.find("libc.so.6"), std::string::npos) << Name << ": no list of libraries";
        EXPECT_EQ(Run.Err.find("libcairo.so.2") != std::string::npos, Name == "smooth.png") << Name;
    }
}

// A figure that cannot be written gives a sentence and touches no file: a
// device named through a link is not written to, and the link stays.
TEST_F(FigureFileTest, WriteFigureFailsWithASentenceAndNoFile)
{
    ASSERT_EQ(symlink("/dev/full", File("full.svg").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", File("full.pdf").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", File("full.png").c_str()), 0);
    TFigure Sepia = StartupFigure();
    Sepia.Palette = "sepia";
    const struct {
        std::string Name;
        TFigure Figure;
        std::string Problem;
    } Cases[] = {
        {"f.jpg", StartupFigure(), "Cannot write '" + File("f.jpg") + "': the file name must end in .png, .ppm, .bmp, .svg or .pdf."},
        {"none/f.svg", StartupFigure(), "Cannot write '" + File("none/f.svg") + "': No such file or directory."},
        {"full.svg", StartupFigure(), "Cannot write '" + File("full.svg") + "': not a regular file."},
        {"full.pdf", OddFigure(), "Cannot write '" + File("full.pdf") + "': not a regular file."},
        {"full.png", OddFigure(), "Cannot write '" + File("full.png") + "': not a regular file."},
        {"sepia.png", Sepia, "Unknown palette \"sepia\"."},
        {"sepia.svg", Sepia, "Unknown palette \"sepia\"."},
    };
    for (const auto& Case : Cases) {
        std::string Problem;
        EXPECT_FALSE(WriteFigure(File(Case.Name), Case.Figure, Problem)) << Case.Name;
        EXPECT_EQ(Problem, Case.Problem);
        EXPECT_FALSE(Exists(File(Case.Name)) && Case.Name.rfind("full", 0) != 0) << Case.Name;
    }
    for (const char* Name : {"full.svg", "full.pdf", "full.png"}) {
        struct stat Info;
        EXPECT_EQ(lstat(File(Name).c_str(), &Info), 0) << Name;
        EXPECT_TRUE(S_ISLNK(Info.st_mode)) << Name << ": the link is kept";
    }
}

// The PDF's Subject: a literal string for a description of printable ASCII
// without a backslash, the <FEFF...> form for one with a backslash (a
// title's escapes).
TEST_F(FigureFileTest, PdfCarriesTheDescriptionInEitherStringForm)
{
    TFigure Plain = OddFigure();
    Plain.Patch.Title = "A plain title";
    const struct {
        const char* Name;
        TFigure Figure;
        const char* Form;
    } Cases[] = {{"plain", Plain, "/Subject ({\"kivotel\": \"figure\""}, {"escaped", OddFigure(), "/Subject <FEFF007B"}};
    for (const auto& Case : Cases) {
        const std::string Pdf = VectorFigure(Case.Figure, TFigureFormat::Pdf);
        EXPECT_NE(Pdf.find(Case.Form), std::string::npos) << Case.Name;
        WriteText(File("f.pdf"), Pdf);
        EXPECT_TRUE(ReadFigureFile(File("f.pdf")) == Case.Figure) << Case.Name;
    }

    // A literal string with the escapes other writers use: octal codes,
    // escaped parentheses and backslashes, a line continued.
    const std::string Pdf = VectorFigure(Plain, TFigureFormat::Pdf);
    const std::string Description = FigureText(Plain, TFigureLayout::AsciiLine);
    std::string Escaped;
    for (const char C : Description) {
        if (C == '{')
            Escaped += "\\173";
        else if (C == ':')
            Escaped += "\\\n:";
        else if (C == ' ')
            Escaped += "\\040";
        else
            Escaped += C;
    }
    Escaped = Replaced(Escaped, "plain", "pl\\ain (with \\(parentheses\\)) \\\\\\\\");
    WriteText(File("e.pdf"), Replaced(Pdf, "(" + Description + ")", "(" + Escaped + ")"));
    TFigure Back;
    ASSERT_NO_THROW(Back = ReadFigureFile(File("e.pdf")));
    EXPECT_EQ(Back.Patch.Title, "A plain (with (parentheses)) \\ title");
    EXPECT_TRUE(Back.Patch.Patch == Plain.Patch.Patch);
}

// Titles that need the string forms' escapes, read back here and shown by
// poppler's pdfinfo as they are: the Title as the patch's title (text that
// is not UTF-8 as U+FFFD for each stray byte), the Subject as the one-line
// description.
TEST_F(FigureFileTest, PdfTextsReadBackHereAndInPoppler)
{
    const struct {
        std::string Title, Shown;
    } Cases[] = {
        {"", ""},
        {"A (balanced) title", "A (balanced) title"},
        {"unbalanced ) and ((", "unbalanced ) and (("},
        {"a \\ backslash, \\( and \\)", "a \\ backslash, \\( and \\)"},
        {"Tr\xC3\xA4ger \xE2\x80\x93 5\xC2\xB0, \xE6\xA2\x81", "Tr\xC3\xA4ger \xE2\x80\x93 5\xC2\xB0, \xE6\xA2\x81"},
        {"beyond 16 bits: \xF0\x9F\x98\x81 \xF0\x9D\x84\x9E", "beyond 16 bits: \xF0\x9F\x98\x81 \xF0\x9D\x84\x9E"},
        {"control\tbytes\x01\x1F and \x7F", "control\tbytes\x01\x1F and \x7F"},
        {"not UTF-8: \xFF, \xC3( and \xED\xA0\x80", "not UTF-8: \xEF\xBF\xBD, \xEF\xBF\xBD( and \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& Case : Cases) {
        TFigure Figure = OddFigure();
        Figure.Patch.Title = Case.Title;
        WriteText(File("t.pdf"), VectorFigure(Figure, TFigureFormat::Pdf));
        const TFigure Back = ReadFigureFile(File("t.pdf"));
        EXPECT_EQ(FigureText(Back, TFigureLayout::AsciiLine), FigureText(Figure, TFigureLayout::AsciiLine)) << Case.Title;
        if (Case.Shown == Case.Title) {
            EXPECT_TRUE(Back == Figure) << Case.Title;
        }

        const TProgramRun Info = RunProgram("/usr/bin/pdfinfo", {"-enc", "UTF-8", File("t.pdf")}, Folder.Path);
        ASSERT_EQ(Info.Status, 0) << Info.Err;
        EXPECT_EQ(Info.Err, "");
        const std::string Lines = "\n" + Info.Out;
        const auto Shown = [&](const std::string& Key) -> std::optional<std::string> {
            const std::size_t At = Lines.find("\n" + Key + ":");
            if (At == std::string::npos)
                return std::nullopt;
            const std::size_t Start = Lines.find_first_not_of(' ', At + Key.size() + 2);
            return Lines.substr(Start, Lines.find('\n', Start) - Start);
        };
        EXPECT_EQ(Shown("Subject"), FigureText(Figure, TFigureLayout::AsciiLine)) << Case.Title;
        EXPECT_EQ(Shown("Creator"), "Kivotel");
        EXPECT_EQ(Shown("Title"), Case.Shown.empty() ? std::nullopt : std::optional<std::string>(Case.Shown))
            << Case.Title;
    }
}

TEST_F(FigureFileTest, SvgCarriesTheDescriptionInItsMetadata)
{
    const std::string Svg = VectorFigure(OddFigure(), TFigureFormat::Svg);
    const std::size_t Root = Svg.find("<svg");
    const std::size_t Metadata = Svg.find("<metadata id=\"kivotel-figure\">");
    ASSERT_NE(Metadata, std::string::npos);
    EXPECT_EQ(Metadata, Svg.find('>', Root) + 2) << "right after the <svg> tag";
    EXPECT_TRUE(IsAscii(Svg));
    // The title's quotes and backslash as JSON escapes; & < > as XML ones.
    TFigure Marked = OddFigure();
    Marked.Patch.Title = "a < b & c > d </metadata>";
    const std::string Marks = VectorFigure(Marked, TFigureFormat::Svg);
    EXPECT_NE(Marks.find("a &lt; b &amp; c &gt; d &lt;/metadata&gt;"), std::string::npos);
    WriteText(File("m.svg"), Marks);
    EXPECT_TRUE(ReadFigureFile(File("m.svg")) == Marked);
    // What another XML writer may use instead: character references and CDATA.
    std::string Other = Replaced(Marks, "&lt; b", "&#60; b");
    Other = Replaced(Other, "&amp; c", "&#x26; c");
    Other = Replaced(Other, "\"kivotel\": \"figure\"", "<![CDATA[\"kivotel\": \"figure\"]]>");
    WriteText(File("o.svg"), Other);
    EXPECT_TRUE(ReadFigureFile(File("o.svg")) == Marked);
}

// A figure whose title names the other text format opens as what its file
// starts with: an SVG saying "%PDF-1.4", a PDF saying "<svg>"; and so does
// one whose file another tool began with a byte order mark or white space.
TEST_F(FigureFileTest, AFigureIsToldByWhatItsFileStartsWith)
{
    for (const std::string Title : {"compare with %PDF-1.4 handout", "%PDF-", "<svg> and %PDF-1.7"}) {
        TFigure Figure = OddFigure();
        Figure.Patch.Title = Title;
        for (const std::string Name : {"t.svg", "t.pdf", "t.png"}) {
            std::string Problem;
            ASSERT_TRUE(WriteFigure(File(Name), Figure, Problem)) << Name << ": " << Problem;
            EXPECT_EQ(FaultOf([&] { EXPECT_TRUE(ReadFigureFile(File(Name)) == Figure) << Name << ", " << Title; }),
                      "no fault")
                << Name << ", " << Title;
            const TProgramRun Again = Render({"--from", File(Name), "-o", File("again.svg")});
            EXPECT_EQ(Again.Status, 0) << Name << ", " << Title << ": " << Again.Err;
        }
        for (const std::string Name : {"t.svg", "t.pdf"}) {
            WriteText(File("b-" + Name), "\xEF\xBB\xBF\r\n  " + FileBytes(File(Name)));
            EXPECT_EQ(FaultOf([&] { EXPECT_TRUE(ReadFigureFile(File("b-" + Name)) == Figure) << Name; }), "no fault")
                << Name << ", " << Title;
        }
    }
}

// A description of 4 MiB read from a PNG, on one line in ASCII (as a PDF or
// a link carries it) or in UTF-8 with a title beyond ASCII, is drawn again
// into every format that carries one, though its lines or its ASCII would
// be larger; only its link is refused, longer than a browser takes.
TEST_F(FigureFileTest, ADescriptionReadAtTheLimitIsWrittenAgain)
{
    TRaster Raster;
    Raster.SetImageSize(20, 10);
    Raster.FillImage(255, 255, 255);
    const struct {
        const char* Name;
        std::string Piece;
        TFigureLayout Layout;
    } Cases[] = {{"a line of ASCII", "x", TFigureLayout::AsciiLine}, {"a line of UTF-8", "\xC3\xA4", TFigureLayout::Line}};
    for (const auto& Case : Cases) {
        const TFigure Figure = FigureOfSize(Case.Piece, Case.Layout, FigureTextLimit);
        std::string Problem;
        ASSERT_TRUE(WriteRasterFile(Raster, File("big.png"), Problem, {{"kivotel", FigureText(Figure, Case.Layout)}}))
            << Problem;
        for (const std::string Name : {"again.png", "again.svg", "again.pdf"}) {
            const TProgramRun Run = Render({"--from", File("big.png"), "-o", File(Name)});
            EXPECT_EQ(Run.Status, 0) << Case.Name << ", " << Name << ": " << Run.Err;
            EXPECT_EQ(FaultOf([&] { EXPECT_TRUE(ReadFigureFile(File(Name)) == Figure) << Case.Name << ", " << Name; }),
                      "no fault")
                << Case.Name << ", " << Name;
        }
        const TProgramRun Link = Render({"--from", File("big.png"), "--link", "http://x/"});
        EXPECT_EQ(Link.Status, 1) << Case.Name;
        EXPECT_EQ(Link.Out, "") << Case.Name;
        EXPECT_EQ(Link.Err.rfind("kivotel-render: cannot make the link: it would be ", 0), 0u) << Link.Err;
        EXPECT_NE(Link.Err.find(" bytes long, more than the 2097152 that browsers take\n"), std::string::npos)
            << Link.Err;
    }
}

// --link prints the page's link on the address given up to its '#': a
// fragment there is replaced by the figure's, not followed by it.
TEST_F(FigureFileTest, TheLinkReplacesTheAddresssFragment)
{
    const TProgramRun Plain = Render({"--link", "http://x/k/", "--alfa", "35"});
    ASSERT_EQ(Plain.Status, 0) << Plain.Err;
    ASSERT_EQ(Plain.Out.rfind("http://x/k/#figure=", 0), 0u) << Plain.Out;
    for (const std::string Base : {"http://x/k/#old", "http://x/k/#", "http://x/k/#figure=e30#more"}) {
        const TProgramRun Run = Render({"--link", Base, "--alfa", "35"});
        EXPECT_EQ(Run.Status, 0) << Base << ": " << Run.Err;
        EXPECT_EQ(Run.Out, Plain.Out) << Base;
    }
}

// A figure of the largest size, 4096 pixels a side, in each format that
// carries its description: written, read back to the same figure, and drawn
// again from it to the same PNG, byte for byte.
TEST_F(FigureFileTest, TheLargestFigureIsWrittenAndReadBack)
{
    ASSERT_EQ(FigureSizeLimit, 4096);
    const TProgramRun First = Render({"--size", "4096x4096", "-o", File("big.png")});
    ASSERT_EQ(First.Status, 0) << First.Err;
    const TRaster Raster = ReadPng(File("big.png"));
    EXPECT_EQ(Raster.Width(), 4096);
    EXPECT_EQ(Raster.Height(), 4096);
    // The start-up figure at that size: its window widened to the square.
    TFigure Expected = StartupFigure();
    Expected.Width = Expected.Height = 4096;
    TWindowChoice Shown;
    ASSERT_TRUE(FitWindow({Expected.View.X1, Expected.View.X2, Expected.View.Y1, Startup::Width, Startup::Height}, 4096,
                          4096, Shown));
    Expected.View.X1 = Shown.X1;
    Expected.View.X2 = Shown.X2;
    Expected.View.Y1 = Shown.Y1;
    for (const std::string Name : {"big.png", "big.svg", "big.pdf"}) {
        if (Name != "big.png") {
            const TProgramRun Run = Render({"--size", "4096x4096", "-o", File(Name)});
            ASSERT_EQ(Run.Status, 0) << Name << ": " << Run.Err;
        }
        TFigure Back;
        EXPECT_EQ(FaultOf([&] { Back = ReadFigureFile(File(Name)); }), "no fault") << Name;
        EXPECT_TRUE(Back == Expected) << Name << ": " << Back.Width << " x " << Back.Height;
        const TProgramRun Again = Render({"--from", File(Name), "-o", File("again.png")});
        EXPECT_EQ(Again.Status, 0) << Name << ": " << Again.Err;
        EXPECT_TRUE(FileBytes(File("again.png")) == FileBytes(File("big.png"))) << Name;
    }
}

// The renderer's picture drawn again from each kind of figure file is the
// one drawn with the options, byte for byte.
TEST_F(FigureFileTest, FromDrawsTheSameFigureAgain)
{
    WritePatchFile(File("odd.json"), OddPatch());
    const std::vector<std::string> Options{"--patch", File("odd.json"), "--palette", "safe", "--alfa", "33.3", "--beta",
                                           "-12.25", "--x1", "-280.5", "--x2", "310.125", "--y1", "-290"};
    std::vector<std::string> Direct = Options;
    Direct.insert(Direct.end(), {"-o", File("direct.png")});
    const TProgramRun First = Render(Direct);
    ASSERT_EQ(First.Status, 0) << First.Err;
    const std::string Expected = FileBytes(File("direct.png"));
    EXPECT_TRUE(ReadFigureFile(File("direct.png")) == OddFigure());

    for (const std::string Name : {"f.png", "f.svg", "f.pdf"}) {
        std::vector<std::string> Arguments = Options;
        Arguments.insert(Arguments.end(), {"-o", File(Name)});
        const TProgramRun Drawn = Render(Arguments);
        ASSERT_EQ(Drawn.Status, 0) << Name << ": " << Drawn.Err;
        EXPECT_TRUE(ReadFigureFile(File(Name)) == OddFigure()) << Name;
        const TProgramRun Again = Render({"--from", File(Name), "-o", File("again.png")});
        EXPECT_EQ(Again.Status, 0) << Name << ": " << Again.Err;
        EXPECT_EQ(Again.Err, "");
        EXPECT_TRUE(FileBytes(File("again.png")) == Expected) << Name << ": another picture";
        // Into its own format again: the same description.
        const TProgramRun Same = Render({"--from", File(Name), "-o", File("again-" + Name)});
        EXPECT_EQ(Same.Status, 0) << Name << ": " << Same.Err;
        EXPECT_TRUE(ReadFigureFile(File("again-" + Name)) == OddFigure()) << Name;
        std::remove(File("again.png").c_str());
    }
    // With the defaults: --from of the start-up PNG is the start-up PNG.
    ASSERT_EQ(Render({"-o", File("s.png")}).Status, 0);
    ASSERT_EQ(Render({"--from", File("s.png"), "-o", File("s2.png")}).Status, 0);
    EXPECT_TRUE(FileBytes(File("s.png")) == FileBytes(File("s2.png")));
    EXPECT_TRUE(ReadPng(File("s2.png")) == ReadPng(TestData("startup.png")));
}

TEST_F(FigureFileTest, PaletteOptionChoosesTheColours)
{
    ASSERT_EQ(Render({"--palette", "safe", "-o", File("safe.png")}).Status, 0);
    ASSERT_EQ(Render({"--palette", "default", "-o", File("default.png")}).Status, 0);
    const TRaster Safe = ReadPng(File("safe.png")), Default = ReadPng(File("default.png"));
    EXPECT_TRUE(Default == ReadPng(TestData("startup.png")));
    ASSERT_EQ(Safe.Width(), 500);
    // The same pixels drawn, each in the safe palette's colour for the
    // default's: the colours as published, Okabe and Ito's bluish green,
    // vermillion and blue for dark green, dark red and blue.
    const TPalette From{{255, 255, 255}, {0, 150, 0}, {150, 0, 0}, {0, 0, 200}, {}, {}, {}, {}};
    const TPalette To{{255, 255, 255}, {0, 158, 115}, {213, 94, 0}, {0, 114, 178}, {}, {}, {}, {}};
    int Differences = 0;
    for (int Y = 0; Y < 505; ++Y)
        for (int X = 0; X < 500; ++X) {
            const TColour D = Default.Pixel(X, Y);
            const TColour Expected = D == From.Net ? To.Net : D == From.TangentU ? To.TangentU
                                                           : D == From.TangentV ? To.TangentV
                                                                                : To.Background;
            Differences += Safe.Pixel(X, Y) != Expected;
        }
    EXPECT_EQ(Differences, 0);
}

TEST_F(FigureFileTest, FigureOptionsUsageErrors)
{
    const std::vector<std::string> Cases[] = {
        {"--palette", "sepia"},
        {"--palette"},
        {"--from"},
        {"--from", File("x.png"), "--alfa", "30"},
        {"--from", File("x.png"), "--palette", "safe"},
        {"-o", File("k.eps")},
    };
    for (const auto& Arguments : Cases) {
        const TProgramRun Run = Render(Arguments);
        EXPECT_EQ(Run.Status, 2) << Arguments[0];
        EXPECT_NE(Run.Err.find("usage: kivotel-render"), std::string::npos) << Run.Err;
    }
    EXPECT_EQ(Render({"--palette", "sepia"}).Err.rfind("kivotel-render: unknown palette 'sepia'", 0), 0u);
    const TProgramRun Help = Render({"--help"});
    for (const char* Word : {"--palette NAME", "--from FIGURE", ".svg", ".pdf"})
        EXPECT_NE(Help.Out.find(Word), std::string::npos) << Word;
}

// Pictures with no description or a broken one: status 1, a message that
// names the file, and nothing written.
TEST_F(FigureFileTest, FromRefusesPicturesWithoutAGoodDescription)
{
    TRaster Raster;
    Raster.SetImageSize(20, 10);
    Raster.FillImage(255, 255, 255);
    std::string Problem;
    ASSERT_TRUE(WriteRasterFile(Raster, File("bare.png"), Problem));
    ASSERT_TRUE(WriteRasterFile(Raster, File("broken.png"), Problem, {{"kivotel", "{\"kivotel\": \"figure\""}}));
    ASSERT_TRUE(WriteRasterFile(Raster, File("other.png"), Problem, {{"Comment", FigureText(StartupFigure())}}));
    ASSERT_TRUE(WriteFigure(File("good.png"), StartupFigure(), Problem));
    WriteText(File("cut.png"), FileBytes(File("good.png")).substr(0, 100));
    const std::string Svg = VectorFigure(StartupFigure(), TFigureFormat::Svg);
    const std::size_t From = Svg.find("<metadata"), To = Svg.find("</metadata>") + 11;
    WriteText(File("bare.svg"), Svg.substr(0, From) + Svg.substr(To));
    WriteText(File("broken.svg"), Replaced(Svg, "\"palette\": \"default\"", "\"palette\": \"sepia\""));
    WriteText(File("markup.svg"), Replaced(Svg, "\"palette\"", "<b/>\"palette\""));
    const std::string Pdf = VectorFigure(StartupFigure(), TFigureFormat::Pdf);
    WriteText(File("bare.pdf"), Replaced(Pdf, "/Subject", "/Subjekt"));
    WriteText(File("broken.pdf"), Replaced(Pdf, "\"x2\": 300", "\"x2\": \"3\""));
    ASSERT_TRUE(WriteFigure(File("p.bmp"), StartupFigure(), Problem));
    ASSERT_TRUE(WriteFigure(File("p.ppm"), StartupFigure(), Problem));
    WriteText(File("empty.png"), "");
    // The document information packed into a compressed object stream, as
    // other tools rewrite a PDF: the trailer names an object that is not in
    // the file's own bytes.
    WriteText(File("packed.pdf"), "%PDF-1.5\n1 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length 8 >>\n"
                                  "stream\nx\x9c\x03\x00\x00\x00\x00\x01\nendstream\nendobj\n"
                                  "trailer\n<< /Size 3 /Info 2 0 R >>\n%%EOF\n");
    // A PNG whose Kivotel chunk fails its CRC.
    std::string Damaged = FileBytes(File("good.png"));
    const std::size_t Text = Damaged.find("iTXtkivotel");
    ASSERT_NE(Text, std::string::npos);
    Damaged[Text + 30] ^= 1;
    WriteText(File("damaged.png"), Damaged);

    const struct {
        std::string Name;
        std::string Message; // after "kivotel-render: FILE: "
    } Cases[] = {
        {"bare.png", "this PNG file carries no Kivotel figure description"},
        {"other.png", "this PNG file carries no Kivotel figure description"},
        {"broken.png", "figure description: line 1, column 21: syntax error while parsing object - unexpected end of input; expected '}'"},
        {"cut.png", "not a readable PNG file: the file ends early"},
        {"bare.svg", "this SVG file carries no Kivotel figure description"},
        {"broken.svg", "figure description: palette: expected \"default\" or \"safe\""},
        {"markup.svg", "the figure's <metadata> element holds more than text"},
        {"bare.pdf", "this PDF file carries no Kivotel figure description"},
        {"packed.pdf", "this PDF file carries no Kivotel figure description"},
        {"damaged.png", "this PNG file's Kivotel figure description is damaged (its chunk fails its CRC)"},
        {"broken.pdf", "figure description: view.x2: expected a number"},
        {"p.bmp", "a BMP file carries no figure description; draw the figure into a PNG, SVG or PDF file"},
        {"p.ppm", "a PPM file carries no figure description; draw the figure into a PNG, SVG or PDF file"},
        {"empty.png", "not a PNG, SVG or PDF file; no figure description"},
        {"missing.png", "cannot read: No such file or directory"},
    };
    for (const auto& Case : Cases) {
        const TProgramRun Run = Render({"--from", File(Case.Name), "-o", File("out.png")});
        EXPECT_EQ(Run.Status, 1) << Case.Name;
        EXPECT_EQ(Run.Err, "kivotel-render: " + File(Case.Name) + ": " + Case.Message + "\n") << Case.Name;
        EXPECT_FALSE(Exists(File("out.png"))) << Case.Name;
        EXPECT_EQ(FaultOf([&] { ReadFigureFile(File(Case.Name)); }), File(Case.Name) + ": " + Case.Message);
    }
    // A patch file is not a figure either.
    const TProgramRun Patch = Render({"--from", std::string(KIVOTEL_PATCHES) + "/standard.json", "-o", File("out.svg")});
    EXPECT_EQ(Patch.Status, 1);
    EXPECT_FALSE(Exists(File("out.svg")));
}

} // namespace
