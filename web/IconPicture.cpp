// The page's icons: the start-up picture drawn at a square size, as
// `kivotel-render --size NxN` draws it (the whole start-up world window,
// centred, in square units), written as a binary PPM. Built by
// web/CMakeLists.txt for node and run there at build time; PngOfPpm.mjs
// makes the PNG files of the web app's manifest from it.
//
//   node icon-picture.js SIZE FILE.ppm
#include "core/drawing/Picture.h"
#include "core/drawing/Raster.h"
#include "core/drawing/RasterTarget.h"
#include "core/files/Figure.h"
#include "core/geometry/WindowFit.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

int Draw(int Size, const char* FileName)
{
    TFigure Figure;
    Figure.Patch = {StandardPatch, {}};
    Figure.Width = Figure.Height = Size;
    const TViewSettings& View = Startup::View;
    TWindowChoice Shown;
    if (!FitWindow({View.X1, View.X2, View.Y1, Startup::Width, Startup::Height}, Size, Size, Shown))
        return 1;
    Figure.View.X1 = Shown.X1;
    Figure.View.X2 = Shown.X2;
    Figure.View.Y1 = Shown.Y1;

    TRaster Raster;
    Raster.SetImageSize(Size, Size);
    TRasterTarget Target(Raster);
    DrawFigure(Target, Figure);

    std::FILE* File = std::fopen(FileName, "wb");
    if (!File)
        return 1;
    std::fprintf(File, "P6\n%d %d\n255\n", Size, Size);
    for (int Y = 0; Y < Size; ++Y) {
        const std::uint8_t* Row = Raster.ScanLine(Y);
        for (int X = 0; X < Size; ++X) {
            const std::uint8_t Rgb[3] = {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
            std::fwrite(Rgb, 1, 3, File);
        }
    }
    return std::fclose(File) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int Size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (Size < 16 || Size > 1024) {
        std::fprintf(stderr, "usage: icon-picture SIZE FILE.ppm (SIZE 16 to 1024)\n");
        return 2;
    }
    try {
        if (Draw(Size, argv[2]) == 0)
            return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "icon-picture: %s\n", Error.what());
        return 1;
    }
    std::fprintf(stderr, "icon-picture: cannot draw or write %s\n", argv[2]);
    return 1;
}
