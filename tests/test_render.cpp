// kivotel-render as a user runs it: its files, exit statuses and messages.
#include "CoreSupport.h"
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

} // namespace
