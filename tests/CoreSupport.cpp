/*
 * Helpers that the tests share: pictures read, written and compared pixel by pixel, exact
 * comparison and printing of points, scratch folders, and child programs run with their output
 * captured. A picture test goes through IsGoldenPicture, which reads the golden file with ReadPng
 * and leaves the drawn picture on disk when the two differ. A program test hands a folder to
 * RunProgram, which captures both outputs there, reads them back and removes the capture files.
 */
#include "CoreSupport.h"

#include "render/RasterFile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string TestData(const std::string& Name)
{
    return std::string(KIVOTEL_TEST_DATA) + "/" + Name;
}

// Through libpng's simplified reader, written apart from the renderer's writer.
TRaster ReadPng(const std::string& Path)
{
    // A failed read returns this raster with no size set; IsGoldenPicture takes a zero width or
    // height for a missing picture.
    TRaster Raster;
    png_image Image;
    std::memset(&Image, 0, sizeof Image);
    // libpng wants the version set and the rest zeroed before reading begins.
    Image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&Image, Path.c_str()))
        return Raster;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. Three bytes a pixel, blue first, so that rows can be
    // copied straight into the scan lines.
    Image.format = PNG_FORMAT_BGR;
    std::vector<png_byte> Bytes(PNG_IMAGE_SIZE(Image));
    if (!png_image_finish_read(&Image, nullptr, Bytes.data(), 0, nullptr))
        return Raster;
    Raster.SetImageSize(std::int32_t(Image.width), std::int32_t(Image.height));
    const std::size_t RowBytes = PNG_IMAGE_ROW_STRIDE(Image);
    for (std::int32_t Y = 0; Y < Raster.Height(); ++Y)
        std::memcpy(Raster.ScanLine(Y), Bytes.data() + std::size_t(Y) * RowBytes, RowBytes);
    return Raster;
}

bool WritePng(const TRaster& Raster, const std::string& Path)
{
    std::string Problem;
    return WriteRasterFile(Raster, Path, Problem);
}

::testing::AssertionResult IsGoldenPicture(const TRaster& Raster, const std::string& Name)
{
    const TRaster Golden = ReadPng(TestData(Name));
    if (Golden.Width() == 0 || Golden.Height() == 0)
        return ::testing::AssertionFailure() << Name << ": no golden picture";
    ::testing::AssertionResult Result = ::testing::AssertionSuccess();
    // Sizes come first, as the loop below reads both pictures at the golden one's coordinates.
    if (Golden.Width() != Raster.Width() || Golden.Height() != Raster.Height()) {
        Result = ::testing::AssertionFailure() << Name << ": drawn " << Raster.Width() << " x " << Raster.Height()
                                               << ", golden " << Golden.Width() << " x " << Golden.Height();
    } else {
        int Differing = 0;
        for (int Y = 0; Y < Golden.Height(); ++Y)
            for (int X = 0; X < Golden.Width(); ++X)
                Differing += Raster.Pixel(X, Y) != Golden.Pixel(X, Y);
        if (Differing == 0)
            return Result;
        Result = ::testing::AssertionFailure() << Name << ": " << Differing << " pixels differ";
    }
    const std::string Drawn = "drawn_" + Name;
    if (WritePng(Raster, Drawn))
        Result << "; drawn in " << std::filesystem::absolute(Drawn).string();
    return Result;
}

std::string FaultOf(const std::function<void()>& Operation)
{
    // An exception not derived from std::exception passes through to the caller.
    try {
        Operation();
    } catch (const std::exception& Error) {
        return Error.what();
    }
    return "no fault";
}

TPixelSet Drawn(const TRaster& Raster)
{
    TPixelSet Pixels;
    for (int Y = 0; Y < Raster.Height(); ++Y)
        for (int X = 0; X < Raster.Width(); ++X)
            if (Raster.Pixel(X, Y) != TColour{255, 255, 255})
                Pixels.insert({X, Y});
    return Pixels;
}

int PixelsOf(const TRaster& Raster, TColour Colour)
{
    int Count = 0;
    for (int Y = 0; Y < Raster.Height(); ++Y)
        for (int X = 0; X < Raster.Width(); ++X)
            Count += Raster.Pixel(X, Y) == Colour;
    return Count;
}

bool SameBits(double A, double B)
{
    // Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to one of the same bits.
    return std::memcmp(&A, &B, sizeof A) == 0;
}

bool SameBits(const TPoint2D& A, const TPoint2D& B)
{
    return SameBits(A.x, B.x) && SameBits(A.y, B.y);
}

bool SameBits(const TPoint3D& A, const TPoint3D& B)
{
    return SameBits(A.x, B.x) && SameBits(A.y, B.y) && SameBits(A.z, B.z);
}

std::string PointText(const TPoint2D& P)
{
    char Buffer[64];
    // Seventeen significant digits tell any two different doubles apart. The longest take 24
    // characters, so two with punctuation need 52, and three below need 78, within their buffers.
    std::snprintf(Buffer, sizeof Buffer, "(%.17g, %.17g)", P.x, P.y);
    return Buffer;
}

std::string PointText(const TPoint3D& P)
{
    char Buffer[96];
    std::snprintf(Buffer, sizeof Buffer, "(%.17g, %.17g, %.17g)", P.x, P.y, P.z);
    return Buffer;
}

std::string FileBytes(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

std::set<std::string> Listing(const std::string& Folder)
{
    std::set<std::string> Names;
    // With an error code, a folder that can't be opened gives an empty set instead of an
    // exception.
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error)) {
        const std::string Name = Entry.path().filename().string();
        if (Name != ".stdout" && Name != ".stderr")
            Names.insert(Name);
    }
    return Names;
}

TScratchFolder::TScratchFolder()
{
    // A writable array, because mkdtemp puts the chosen name over the X's. On failure Path stays
    // empty and the destructor removes nothing.
    char Template[] = "/tmp/kivotel-test-XXXXXX";
    if (mkdtemp(Template))
        Path = Template;
}

TScratchFolder::~TScratchFolder()
{
    std::error_code Ignored;
    if (!Path.empty())
        std::filesystem::remove_all(Path, Ignored);
}

TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::string& Folder, const std::string& Input)
{
    const std::string Out = Folder + "/.stdout", Err = Folder + "/.stderr";
    // The pointers borrow the callers' strings, which outlive the spawn.
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Files rather than pipes: the child can't block on a full pipe while waitpid waits for it.
    posix_spawn_file_actions_addopen(&Actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&Actions, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Without Input the child inherits this process's standard input.
    if (!Input.empty())
        posix_spawn_file_actions_addopen(&Actions, 0, Input.c_str(), O_RDONLY, 0);
    pid_t Child = 0;
    const int Spawned = posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // Status stays -1 when the program can't be started or a signal ends it; an exit with 3 gives
    // 3.
    TProgramRun Run{-1, "", ""};
    int Wait = 0;
    if (Spawned == 0 && waitpid(Child, &Wait, 0) == Child && WIFEXITED(Wait))
        Run.Status = WEXITSTATUS(Wait);
    // Read after the wait, when the child has finished writing.
    Run.Out = FileBytes(Out);
    Run.Err = FileBytes(Err);
    std::remove(Out.c_str());
    std::remove(Err.c_str());
    return Run;
}
