// kivotel-render as a user runs it: its files, exit statuses and messages.
#include "CoreSupport.h"
#include "core/files/Figure.h"
#include "core/arithmetic/FloatMath.h"
#include "render/CairoLibrary.h"
#include "render/RasterFigure.h"
#include "render/VectorTarget.h"
#include "render/RasterFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <set>
#include <thread>
#include <vector>


#include <sys/stat.h>
#include <unistd.h>


namespace {

bool Exists(const std::string& Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0;
}

class RenderTest : public ::testing::Test {
protected:
    TScratchFolder Dir;

    void SetUp() override { ASSERT_FALSE(Dir.Path.empty()) << "no scratch folder"; }

    std::string File(const std::string& Name) const { return Dir.Path + "/" + Name; }

    // Runs the renderer with these arguments, its output and errors caught in
    // files of the scratch folder.
    TProgramRun Render(const std::vector<std::string>& Arguments) const
    {
        return RunProgram(KIVOTEL_RENDER, Arguments, Dir.Path);
    }
};

TRaster Golden()
{
    return ReadPng(TestData("startup.png"));
}

// Skips blanks and comments between the fields of a PPM header.
bool PpmNumber(const std::string& Bytes, std::size_t& At, long& Number)
{
    while (At < Bytes.size() && (std::isspace(static_cast<unsigned char>(Bytes[At])) || Bytes[At] == '#')) {
        if (Bytes[At] == '#')
            while (At < Bytes.size() && Bytes[At] != '\n')
                ++At;
        else
            ++At;
    }
    const std::size_t Start = At;
    Number = 0;
    while (At < Bytes.size() && Bytes[At] >= '0' && Bytes[At] <= '9' && At - Start < 9)
        Number = Number * 10 + (Bytes[At++] - '0');
    return At > Start;
}

// A binary PPM of 8-bit samples (red, green, blue); an empty raster if the
// file is not one, is cut short or has bytes after its pixels.
TRaster ReadPpm(const std::string& Path)
{
    const std::string Bytes = FileBytes(Path);
    TRaster Raster;
    std::size_t At = 2;
    long Width, Height, Maximum;
    if (Bytes.compare(0, 2, "P6") != 0 || !PpmNumber(Bytes, At, Width) || !PpmNumber(Bytes, At, Height)
        || !PpmNumber(Bytes, At, Maximum) || Maximum != 255 || At >= Bytes.size()
        || !std::isspace(static_cast<unsigned char>(Bytes[At])))
        return Raster;
    ++At;
    if (Width < 1 || Height < 1 || Bytes.size() - At != std::size_t(3 * Width * Height))
        return Raster;
    Raster.SetImageSize(std::int32_t(Width), std::int32_t(Height));
    for (std::int32_t Y = 0; Y < Height; ++Y)
        for (std::int32_t X = 0; X < Width; ++X, At += 3) {
            std::uint8_t* const Pixel = Raster.ScanLine(Y) + 3 * X;
            Pixel[0] = std::uint8_t(Bytes[At + 2]);
            Pixel[1] = std::uint8_t(Bytes[At + 1]);
            Pixel[2] = std::uint8_t(Bytes[At]);
        }
    return Raster;
}

std::uint32_t Little(const std::string& Bytes, std::size_t At, int Size)
{
    std::uint32_t Value = 0;
    for (int I = Size - 1; I >= 0; --I)
        Value = Value << 8 | std::uint8_t(Bytes[At + std::size_t(I)]);
    return Value;
}

// An uncompressed 24-bit BMP with a BITMAPINFOHEADER, rows from the bottom
// up; an empty raster if the file is anything else or its sizes disagree.
TRaster ReadBmp(const std::string& Path)
{
    const std::string Bytes = FileBytes(Path);
    TRaster Raster;
    if (Bytes.size() < 54 || Bytes.compare(0, 2, "BM") != 0 || Little(Bytes, 2, 4) != Bytes.size()
        || Little(Bytes, 14, 4) != 40 || Little(Bytes, 26, 2) != 1 || Little(Bytes, 28, 2) != 24
        || Little(Bytes, 30, 4) != 0)
        return Raster;
    const std::uint32_t Start = Little(Bytes, 10, 4);
    const std::int32_t Width = std::int32_t(Little(Bytes, 18, 4)), Height = std::int32_t(Little(Bytes, 22, 4));
    if (Width < 1 || Height < 1 || Width > 65536 || Height > 65536)
        return Raster;
    const std::size_t RowBytes = (3 * std::size_t(Width) + 3) / 4 * 4;
    if (Start < 54 || Bytes.size() != Start + RowBytes * std::size_t(Height)
        || Little(Bytes, 34, 4) != RowBytes * std::size_t(Height))
        return Raster;
    Raster.SetImageSize(Width, Height);
    for (std::int32_t Y = 0; Y < Height; ++Y)
        std::copy_n(Bytes.data() + Start + RowBytes * std::size_t(Height - 1 - Y), 3 * std::size_t(Width),
                    reinterpret_cast<char*>(Raster.ScanLine(Y)));
    return Raster;
}

TRaster ReadPicture(const std::string& Path)
{
    const std::string Suffix = Path.substr(Path.size() - 3);
    return Suffix == "png" ? ReadPng(Path) : Suffix == "PPM" ? ReadPpm(Path) : ReadBmp(Path);
}

TEST_F(RenderTest, DefaultsDrawTheStartUpPictureInEveryFormat)
{
    const TRaster Expected = Golden();
    ASSERT_EQ(Expected.Width(), 500);
    ASSERT_EQ(Expected.Height(), 505);
    for (const std::string Name : {"a.png", "b.PPM", "c.bmp"}) {
        const TProgramRun Run = Render({"-o", File(Name)});
        EXPECT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_EQ(Run.Err, "");
        EXPECT_TRUE(ReadPicture(File(Name)) == Expected) << Name << " is not the start-up picture";
    }
    EXPECT_EQ(FileBytes(File("b.PPM")).compare(0, 15, "P6\n500 505\n255\n"), 0);
}

// The default file name is kivotel.png in the working folder: the same
// picture with no option at all.
TEST_F(RenderTest, NoOptionsWriteKivotelPngHere)
{
    const std::string Script = "cd '" + Dir.Path + "' && exec '" + KIVOTEL_RENDER + "'";
    ASSERT_EQ(std::system(Script.c_str()), 0);
    EXPECT_TRUE(ReadPng(File("kivotel.png")) == Golden());
}

TEST_F(RenderTest, OptionsReachTheDrawing)
{
    const TProgramRun Run = Render({"--alfa", "200", "--beta", "-45.5", "--x1", " -400", "--x2", "4e2",
                             "--y1", "-350", "-o", File("v.png")});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    const TRaster Picture = ReadPng(File("v.png"));
    EXPECT_EQ(Picture.Width(), 500);
    EXPECT_EQ(Picture.Height(), 505);
    EXPECT_FALSE(Drawn(Picture).empty());
    EXPECT_TRUE(Picture != Golden());
}

// Each number on its own, a little off its default: another picture.
TEST_F(RenderTest, EachOptionChangesThePicture)
{
    const TRaster Expected = Golden();
    const std::vector<std::string> Cases[] = {
        {"--alfa", "25"}, {"--beta", "35"}, {"--x1", "-320"}, {"--x2", "280"}, {"--y1", "-280"},
    };
    for (const auto& Arguments : Cases) {
        const TProgramRun Run = Render({Arguments[0], Arguments[1], "-o", File("one.png")});
        EXPECT_EQ(Run.Status, 0) << Arguments[0] << ": " << Run.Err;
        const TRaster Picture = ReadPng(File("one.png"));
        EXPECT_EQ(Picture.Width(), 500) << Arguments[0];
        EXPECT_TRUE(Picture != Expected) << Arguments[0] << " " << Arguments[1] << " drew the start-up picture";
    }
    // The defaults given as options: the start-up picture itself.
    const TProgramRun Defaults = Render({"--alfa", "20", "--beta", "30", "--x1", "-300", "--x2", "300", "--y1", "-300",
                                  "-o", File("defaults.png")});
    EXPECT_EQ(Defaults.Status, 0) << Defaults.Err;
    EXPECT_TRUE(ReadPng(File("defaults.png")) == Expected);
}

// A fault or a bad number: the error box's message after the program's
// name, as every other error; a number's text shown as plain text, its
// control characters escaped, so that nothing typed reaches the terminal as
// a command.
TEST_F(RenderTest, FaultsAndBadNumbersWriteNoFile)
{
    const struct {
        std::vector<std::string> Arguments;
        const char* Message;
    } Cases[] = {
        {{"--alfa", "0"}, "kivotel-render: Floating point division by zero.\n"},
        {{"--x1", "300"}, "kivotel-render: Floating point division by zero.\n"},
        {{"--x1", "1.5x"}, "kivotel-render: '1.5x' is not a valid number.\n"},
        {{"--y1", "1e400"}, "kivotel-render: Floating point overflow.\n"},
        {{"--beta", ""}, "kivotel-render: '' is not a valid number.\n"},
        {{"--x1", "-1e-300", "--x2", "1e-300", "--y1", "-1e-300"}, "kivotel-render: Invalid floating point operation.\n"},
        // So narrow that the derived top, -300 + 2e-300 * 505 / 500, rounds
        // to the bottom: the height is zero.
        {{"--x1", "-1e-300", "--x2", "1e-300"}, "kivotel-render: Floating point division by zero.\n"},
        {{"--x1", "1\x1b[31m\x07\r"}, "kivotel-render: '1\\x1b[31m\\x07\\x0d' is not a valid number.\n"},
        {{"--beta", "\xff\xc3\xa4"}, "kivotel-render: '\\xff\xc3\xa4' is not a valid number.\n"},
    };
    for (const auto& Case : Cases) {
        std::vector<std::string> Arguments = Case.Arguments;
        for (const char* Tail : {"-o", "f.png"})
            Arguments.push_back(Tail);
        Arguments.back() = File("f.png");
        const TProgramRun Run = Render(Arguments);
        EXPECT_EQ(Run.Status, 1) << Case.Message;
        EXPECT_EQ(Run.Err, Case.Message);
        EXPECT_FALSE(Exists(File("f.png"))) << Case.Message;
    }
}

// A folder that is not there, and what is not a regular file: a device
// named through a link, a pipe with no reader (which would block an open for
// writing). A clear message, status 1, and what was there left as it was:
// the link and the device both stay.
TEST_F(RenderTest, UnwritableOutputIsAClearErrorAndLeavesNoFile)
{
    const TProgramRun Missing = Render({"-o", File("missing/dir/k.png")});
    EXPECT_EQ(Missing.Status, 1);
    EXPECT_EQ(Missing.Err, "kivotel-render: cannot write '" + File("missing/dir/k.png")
                               + "': No such file or directory\n");

    ASSERT_EQ(mkfifo(File("fifo.png").c_str(), 0644), 0);
    for (const std::string Name : {"full.png", "full.ppm", "full.bmp", "full.svg", "fifo.png"}) {
        if (Name.rfind("full", 0) == 0) {
            ASSERT_EQ(symlink("/dev/full", File(Name).c_str()), 0);
        }
        const TProgramRun Run = Render({"-o", File(Name)});
        EXPECT_EQ(Run.Status, 1) << Name;
        EXPECT_EQ(Run.Err, "kivotel-render: cannot write '" + File(Name) + "': not a regular file\n");
        EXPECT_TRUE(Exists(File(Name))) << Name;
    }
    struct stat Info;
    ASSERT_EQ(stat(File("full.png").c_str(), &Info), 0);
    EXPECT_TRUE(S_ISCHR(Info.st_mode)) << "the link still names the device";
    EXPECT_EQ(Listing(Dir.Path), (std::set<std::string>{"fifo.png", "full.png", "full.ppm", "full.bmp", "full.svg"}));
}

// "-o -" writes the PNG to standard output, and nothing else there.
TEST_F(RenderTest, DashWritesThePngToStandardOutput)
{
    const TProgramRun Run = Render({"-o", "-"});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    const std::string File = this->File("out.png");
    std::ofstream(File, std::ios::binary) << Run.Out;
    EXPECT_TRUE(ReadPng(File) == Golden());
}

TEST_F(RenderTest, UsageErrorsAreStatusTwo)
{
    const std::vector<std::string> Cases[] = {
        {"--gamma", "3"}, {"--alfa"}, {"-o", File("k.jpg")}, {"20"}, {"-o", File("k")},
    };
    for (const auto& Arguments : Cases) {
        const TProgramRun Run = Render(Arguments);
        EXPECT_EQ(Run.Status, 2) << Arguments[0];
        EXPECT_NE(Run.Err.find("usage: kivotel-render"), std::string::npos) << Run.Err;
        EXPECT_EQ(Run.Out, "");
    }
    EXPECT_FALSE(Exists(File("k.jpg")));

    for (const char* Option : {"--help", "-h"}) {
        const TProgramRun Help = Render({Option});
        EXPECT_EQ(Help.Status, 0) << Option;
        EXPECT_EQ(Help.Out.rfind("usage: kivotel-render [--alfa A] [--beta B] [--x1 X] [--x2 X] [--y1 Y] [-o FILE]", 0),
                  0u) << Option;
        EXPECT_EQ(Help.Err, "") << Option;
    }
}

// An option given twice is refused, naming it, whatever the values: which
// one was meant cannot be known.
TEST_F(RenderTest, AnOptionGivenTwiceIsRefused)
{
    const std::vector<std::string> Cases[] = {
        {"--alfa", "10", "--alfa", "20"},
        {"--x1", "-300", "--beta", "40", "--x1", "-300"},
        {"-o", "a.png", "-o", "b.png"},
        {"--palette", "safe", "--palette", "default"},
        {"--patch", "a.json", "--patch", "b.json"},
        {"--from", "a.png", "--from", "b.png"},
    };
    for (const auto& Arguments : Cases) {
        std::vector<std::string> Named = Arguments;
        for (std::string& Argument : Named)
            if (Argument.find('.') != std::string::npos)
                Argument = File(Argument);
        const TProgramRun Run = Render(Named);
        EXPECT_EQ(Run.Status, 2) << Arguments[0];
        EXPECT_EQ(Run.Err.rfind("kivotel-render: option '" + Arguments[0] + "' is given twice\n", 0), 0u) << Run.Err;
        EXPECT_EQ(Listing(Dir.Path), std::set<std::string>{}) << Arguments[0];
    }
}

// ---- The writer itself, on rasters the renderer does not draw ----

// Row padding (widths that are not a multiple of four bytes), runs of every
// length ending anywhere in a row, colours apart in one byte only, and the
// limit of 256 colours for an indexed PNG.
struct TRasterCase {
    const char* Name;
    std::int32_t Width, Height;
    TColour (*Colour)(int X, int Y);
    bool Indexed; // 256 colours or fewer: the PNG has a palette
};

const TRasterCase RasterCases[] = {
    {"one pixel", 1, 1, [](int, int) { return TColour{1, 2, 3}; }, true},
    {"dots in grey, apart in green by one", 203, 67,
     [](int X, int Y) { return (X * 7 + Y * 13) % 29 == 0 ? TColour{90, 91, 90} : TColour{90, 90, 90}; },
     true},
    {"runs of every length", 301, 25,
     [](int X, int Y) {
         int Run = 1 + Y, Start = 0; // runs 1 + Y, 2 + Y, ... long
         while (Start + Run <= X)
             Start += Run++;
         return Run % 2 ? TColour{255, 0, std::uint8_t(Y % 2)} : TColour{255, 0, 0};
     },
     true},
    {"256 colours", 50, 31, [](int X, int Y) { return TColour{std::uint8_t((X + 50 * Y) % 256), 7, 0}; }, true},
    {"257 colours", 257, 1, [](int X, int Y) { return TColour{std::uint8_t(X), std::uint8_t(X / 256), std::uint8_t(Y)}; },
     false},
    {"every colour different", 37, 9,
     [](int X, int Y) { return TColour{std::uint8_t(X * Y), std::uint8_t(X), std::uint8_t(Y)}; }, false},
};

TEST_F(RenderTest, WriterKeepsEveryPixelInEveryFormat)
{
    for (const TRasterCase& Case : RasterCases) {
        TRaster Raster;
        Raster.SetImageSize(Case.Width, Case.Height);
        for (int Y = 0; Y < Case.Height; ++Y)
            for (int X = 0; X < Case.Width; ++X) {
                const TColour Colour = Case.Colour(X, Y);
                std::uint8_t* const Pixel = Raster.ScanLine(Y) + 3 * X;
                Pixel[0] = Colour.Blue;
                Pixel[1] = Colour.Green;
                Pixel[2] = Colour.Red;
            }
        for (const std::string Name : {"w.png", "w.PPM", "w.bmp"}) {
            std::string Problem;
            ASSERT_TRUE(WriteRasterFile(Raster, File(Name), Problem)) << Case.Name << ": " << Problem;
            EXPECT_TRUE(ReadPicture(File(Name)) == Raster) << Case.Name << ", " << Name;
        }
        // The colour type in the PNG header: 3 with a palette, 2 for RGB.
        const std::string Png = FileBytes(File("w.png"));
        ASSERT_GT(Png.size(), 25u);
        EXPECT_EQ(int(Png[25]), Case.Indexed ? 3 : 2) << Case.Name;
    }
}

// ---- Smooth pictures ----

// The standard patch with every z zero: a flat patch, every triangle of its
// surface lit alike.
TPatch FlatPatch()
{
    TPatch Flat = StandardPatch;
    for (const int u : {0, 1})
        for (const int v : {0, 1})
            for (const TRole Role : {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist})
                Flat({u, v}, Role).z = 0;
    return Flat;
}

// A patch that curls up and over itself: its tangents along u point
// backwards, steeply up at u = 0 and down at u = 1.
TPatch FoldedPatch()
{
    TPatch Folded{};
    for (const int u : {0, 1})
        for (const int v : {0, 1}) {
            Folded({u, v}, TRole::Point) = {u ? 150.0 : -150.0, v ? 150.0 : -150.0, 0};
            Folded({u, v}, TRole::TangentU) = {-800, 0, u ? -1200.0 : 1200.0};
            Folded({u, v}, TRole::TangentV) = {0, 300, 0};
        }
    return Folded;
}

TFigure SmoothFigure(const TPatch& Patch, TViewSettings View, TLook Look, const char* Palette = "default",
                     std::int32_t Width = Startup::Width, std::int32_t Height = Startup::Height)
{
    Look.Smooth = true;
    return {View, {Patch, ""}, Palette, Look, Width, Height};
}

std::string Rgb(TColour Colour)
{
    return std::to_string(Colour.Red) + "," + std::to_string(Colour.Green) + "," + std::to_string(Colour.Blue);
}

// Only the lines and the outline of the surface are smoothed: every pixel of
// a smooth picture that the sharp picture has in one colour with all its
// neighbours three pixels around (the page, up to the picture's edges, and
// the inside of the surface) is that colour. Neighbouring triangles of a
// flat patch, all of one colour, leave no seam between them.
TEST(SmoothPicture, IsTheSharpPictureAwayFromLinesAndOutlines)
{
    const TLook Shaded{THiddenLines::Show, TSurfaceFill::Shaded, false};
    const struct {
        const char* Name;
        TFigure Figure;
    } Cases[] = {
        {"a flat patch from above", SmoothFigure(FlatPatch(), {20, 70, -300, 300, -300}, Shaded, "default", 1000, 1010)},
        {"the standard patch rolling over, hidden lines dim",
         SmoothFigure(StandardPatch, {300, 35, -300, 300, -300}, {THiddenLines::Dim, TSurfaceFill::Shaded, false},
                      "default", 1000, 1010)},
        {"a patch folding over itself",
         SmoothFigure(FoldedPatch(), {250, 15, -300, 300, -300}, Shaded, "default", 1000, 1010)},
        {"hidden lines removed, 333 x 211, the safe palette",
         SmoothFigure(StandardPatch, {20, 30, -200, 200, -300}, {THiddenLines::Remove, TSurfaceFill::Shaded, false},
                      "safe", 333, 211)},
        {"lines alone", SmoothFigure(StandardPatch, Startup::View, {})},
    };
    constexpr int Around = 3;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TFigure Sharp = Case.Figure;
        Sharp.Look.Smooth = false;
        TPicture Expected, Smooth;
        DrawRasterFigure(Expected, Sharp);
        DrawRasterFigure(Smooth, Case.Figure);
        const TRaster& Was = Expected.Raster;
        ASSERT_EQ(Smooth.Raster.Width(), Was.Width());
        ASSERT_EQ(Smooth.Raster.Height(), Was.Height());
        const TColour Page = PaletteNamed(Case.Figure.Palette)->Background;
        int Inside = 0, Edges = 0, Wrong = 0;
        for (int Y = 0; Y < Was.Height(); ++Y)
            for (int X = 0; X < Was.Width(); ++X) {
                const TColour Colour = Was.Pixel(X, Y);
                bool Uniform = true;
                for (int Dy = -Around; Dy <= Around && Uniform; ++Dy)
                    for (int Dx = -Around; Dx <= Around && Uniform; ++Dx) {
                        const int Nx = X + Dx, Ny = Y + Dy;
                        Uniform = Nx < 0 || Ny < 0 || Nx >= Was.Width() || Ny >= Was.Height()
                                  || Was.Pixel(Nx, Ny) == Colour;
                    }
                if (!Uniform)
                    continue;
                Inside += Colour != Page;
                Edges += Colour == Page && (X == 0 || Y == 0 || X + 1 == Was.Width() || Y + 1 == Was.Height());
                const TColour Seen = Smooth.Raster.Pixel(X, Y);
                if (Seen != Colour && Wrong++ < 5)
                    ADD_FAILURE() << "pixel " << X << ", " << Y << " is " << Rgb(Seen) << ", not " << Rgb(Colour);
            }
        EXPECT_EQ(Wrong, 0);
        EXPECT_GT(Edges, Was.Width()) << "the page reaches the picture's edges";
        if (Case.Figure.Look.Surface == TSurfaceFill::Shaded) {
            EXPECT_GT(Inside, 500) << "the surface is compared";
        }
    }
}

// The outline of the surface is smoothed too, where no line covers it:
// where a patch that curls over itself folds away from the viewer, and
// where a line along its edge is left out as hidden, the page's pixels next
// to the surface blend in the surface's colour.
TEST(SmoothPicture, SmoothsTheSurfacesOutline)
{
    const TPalette& Palette = DefaultPalette;
    const TColour Page = Palette.Background;
    const TColour Lines[] = {Palette.Net, Palette.TangentU, Palette.TangentV};
    // Each channel of C within those of the page and of Fill.
    const auto Between = [&](TColour C, TColour Fill) {
        const auto Within = [](int V, int A, int B) { return std::min(A, B) <= V && V <= std::max(A, B); };
        return C != Page && Within(C.Red, Page.Red, Fill.Red) && Within(C.Green, Page.Green, Fill.Green)
               && Within(C.Blue, Page.Blue, Fill.Blue);
    };
    int Blended = 0, Hard = 0;
    for (const TViewSettings View : {TViewSettings{250, 15, -300, 300, -300}, TViewSettings{300, 35, -300, 300, -300},
                                     TViewSettings{90, 10, -300, 300, -300}}) {
        TFigure Figure = SmoothFigure(FoldedPatch(), View, {THiddenLines::Remove, TSurfaceFill::Shaded, false});
        TPicture Smooth, Sharp;
        DrawRasterFigure(Smooth, Figure);
        Figure.Look.Smooth = false;
        DrawRasterFigure(Sharp, Figure);
        const TRaster& Was = Sharp.Raster;
        const auto Inside = [&](int X, int Y) { return X >= 0 && Y >= 0 && X < Was.Width() && Y < Was.Height(); };
        const auto NearLine = [&](int X, int Y) {
            for (int Dy = -3; Dy <= 3; ++Dy)
                for (int Dx = -3; Dx <= 3; ++Dx)
                    for (const TColour Line : Lines)
                        if (Inside(X + Dx, Y + Dy) && Was.Pixel(X + Dx, Y + Dy) == Line)
                            return true;
            return false;
        };
        // The page's pixels, in the sharp picture, next to the surface and
        // three pixels from any line.
        for (int Y = 0; Y < Was.Height(); ++Y)
            for (int X = 0; X < Was.Width(); ++X) {
                if (Was.Pixel(X, Y) != Page || NearLine(X, Y))
                    continue;
                for (const auto& [Dx, Dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (Inside(X + Dx, Y + Dy) && Was.Pixel(X + Dx, Y + Dy) != Page) {
                        (Between(Smooth.Raster.Pixel(X, Y), Was.Pixel(X + Dx, Y + Dy)) ? Blended : Hard) += 1;
                        break;
                    }
            }
    }
    EXPECT_GT(Blended, 30);
    EXPECT_LE(Hard, Blended / 10);
}

// What the next page paints again and the copy into the raster go by: the
// target knows the columns of each row it drew on. Every pixel of its image
// that is not the page's colour lies within them, for strokes whole, cut by
// the page's edges and dashed, fills and the fringes of their outline.
TEST(SmoothPicture, TheTargetKnowsEveryPixelItDrew)
{
    const TLook Removed{THiddenLines::Remove, TSurfaceFill::Shaded, false};
    const TLook Dim{THiddenLines::Dim, TSurfaceFill::Shaded, false};
    const TFigure Cases[] = {
        SmoothFigure(FoldedPatch(), {250, 15, -300, 300, -300}, Removed),
        SmoothFigure(FoldedPatch(), {90, 10, -300, 300, -300}, Dim, "safe", 640, 480),
        SmoothFigure(StandardPatch, {300, 35, -300, 300, -300}, Dim),
        SmoothFigure(StandardPatch, {20, 30, -60, 60, -60}, Dim),
        SmoothFigure(FlatPatch(), {20, 70, -300, 300, -300}, {}),
    };
    const TCairoLibrary& Cairo = CairoLibrary();
    for (const TFigure& Figure : Cases) {
        SCOPED_TRACE(std::to_string(Figure.View.Alfa) + ", " + std::to_string(Figure.View.Beta));
        const int Stride = Cairo.cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, Figure.Width);
        std::vector<std::uint32_t> Pixels(std::size_t(Stride / 4) * std::size_t(Figure.Height));
        cairo_surface_t* const Image = Cairo.cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(Pixels.data()), CAIRO_FORMAT_RGB24, Figure.Width, Figure.Height, Stride);
        cairo_t* const Context = Cairo.cairo_create(Image);
        Cairo.cairo_translate(Context, 0.5, 0.5);
        {
            TVectorTarget Target(Context, Figure.Width, Figure.Height);
            DrawFigure(Target, Figure);
            Target.Finish();
            Cairo.cairo_surface_flush(Image);
            const TColour Page = PaletteNamed(Figure.Palette)->Background;
            const std::uint32_t Blank = std::uint32_t(Page.Red) << 16 | std::uint32_t(Page.Green) << 8 | Page.Blue;
            int Drawn = 0, Unknown = 0;
            for (int Y = 0; Y < Figure.Height; ++Y)
                for (int X = 0; X < Figure.Width; ++X) {
                    if ((Pixels[std::size_t(Y) * std::size_t(Stride / 4) + std::size_t(X)] & 0xFFFFFFu) == Blank)
                        continue;
                    ++Drawn;
                    std::int32_t Left = 0, Right = -1;
                    if (!(Target.TouchedRow(Y, Left, Right) && Left <= X && X <= Right) && Unknown++ < 5)
                        ADD_FAILURE() << "pixel " << X << ", " << Y << " drawn outside the row's " << Left << " to "
                                      << Right;
                }
            EXPECT_EQ(Unknown, 0);
            EXPECT_GT(Drawn, 1000);
        }
        Cairo.cairo_destroy(Context);
        Cairo.cairo_surface_destroy(Image);
    }
}

// A smooth picture is the same whatever was drawn before it, however that
// ended: cairo's image and the scene are kept from one picture to the next
// of the same size, painted again only where they were drawn on, and the
// raster it goes into may hold anything.
TEST(SmoothPicture, IsTheSameWhateverWasDrawnBefore)
{
    const TLook Removed{THiddenLines::Remove, TSurfaceFill::Shaded, false};
    const TLook Dim{THiddenLines::Dim, TSurfaceFill::Shaded, false};
    TPatch FarTwist = StandardPatch;
    FarTwist({1, 0}, TRole::Twist) = {0, 1e12, 0};
    const TViewSettings Small{20, 30, -60, 60, -60}; // lines leave the page on every side
    const struct {
        const char* Name;
        TFigure Before, Then;
    } Cases[] = {
        {"the shaded surface, then lines alone", SmoothFigure(StandardPatch, Startup::View, Removed),
         SmoothFigure(StandardPatch, Startup::View, {})},
        {"a surface folding over itself, then lines alone",
         SmoothFigure(FoldedPatch(), {250, 15, -300, 300, -300}, Removed), SmoothFigure(StandardPatch, Startup::View, {})},
        {"turned a degree", SmoothFigure(StandardPatch, {21, 30, -300, 300, -300}, Dim),
         SmoothFigure(StandardPatch, Startup::View, Dim)},
        {"lines off the page on every side, then the start-up view", SmoothFigure(StandardPatch, Small, Dim),
         SmoothFigure(StandardPatch, Startup::View, Removed)},
        {"the start-up view, then lines off the page", SmoothFigure(StandardPatch, Startup::View, Removed),
         SmoothFigure(StandardPatch, Small, Dim)},
        {"the other palette", SmoothFigure(StandardPatch, Startup::View, Removed, "safe"),
         SmoothFigure(StandardPatch, Startup::View, Removed)},
        {"a fault halfway through the net", SmoothFigure(FarTwist, Startup::View, {}, "safe"),
         SmoothFigure(StandardPatch, {300, 35, -300, 300, -300}, Dim)},
        {"another size", SmoothFigure(StandardPatch, Startup::View, Removed, "default", 320, 240),
         SmoothFigure(StandardPatch, Startup::View, Removed)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Drawn first on a thread of its own, with nothing before it.
        TPicture Alone;
        std::thread([&] { DrawRasterFigure(Alone, Case.Then); }).join();
        TPicture Picture;
        const std::string Fault = FaultOf([&] { DrawRasterFigure(Picture, Case.Before); });
        EXPECT_EQ(Fault, std::string(Case.Name) == "a fault halfway through the net" ? FloatFault::InvalidOp : "no fault");
        DrawRasterFigure(Picture, Case.Then);
        EXPECT_TRUE(Picture.Raster == Alone.Raster);
        // Into a raster that holds another picture.
        TPicture Other;
        Other.Draw({120, 60, -300, 300, -300});
        if (Other.Raster.Width() == Case.Then.Width && Other.Raster.Height() == Case.Then.Height) {
            DrawRasterFigure(Other, Case.Then);
            EXPECT_TRUE(Other.Raster == Alone.Raster);
        }
    }
}

} // namespace
