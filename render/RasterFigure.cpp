#include "RasterFigure.h"

#include "CairoLibrary.h"
#include "VectorTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct TImageFree {
    void operator()(cairo_surface_t* Surface) const { CairoLibrary().cairo_surface_destroy(Surface); }
};
struct TContextFree {
    void operator()(cairo_t* Cairo) const { CairoLibrary().cairo_destroy(Cairo); }
};

void Check(cairo_status_t Status)
{
    if (Status != CAIRO_STATUS_SUCCESS)
        throw EFigureError(std::string("cannot draw the figure: ") + CairoLibrary().cairo_status_to_string(Status));
}

} // namespace

void DrawRasterFigure(TPicture& Picture, const TFigure& Figure)
{
    if (Figure.Width != Picture.Raster.Width() || Figure.Height != Picture.Raster.Height())
        Picture.Raster.SetImageSize(Figure.Width, Figure.Height);
    if (!Figure.Look.Smooth) {
        DrawFigure(Picture.Scene, Figure);
        return;
    }
    const TCairoLibrary& Library = CairoLibrary();
    const int Stride = Library.cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, Figure.Width);
    if (Stride <= 0)
        throw EFigureError("cannot draw the figure: too wide for an image");
    std::vector<std::uint32_t> Pixels(std::size_t(Stride / 4) * std::size_t(Figure.Height));
    const std::unique_ptr<cairo_surface_t, TImageFree> Image(Library.cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(Pixels.data()), CAIRO_FORMAT_RGB24, Figure.Width, Figure.Height, Stride));
    Check(Library.cairo_surface_status(Image.get()));
    {
        const std::unique_ptr<cairo_t, TContextFree> Cairo(Library.cairo_create(Image.get()));
        Check(Library.cairo_status(Cairo.get()));
        // A pixel's centre is where its column and row are: half a unit into
        // cairo's pixel.
        Library.cairo_translate(Cairo.get(), 0.5, 0.5);
        TVectorTarget Target(Cairo.get(), Figure.Width, Figure.Height);
        try {
            DrawFigure(Target, Figure);
        } catch (...) {
            Target.Finish();
            throw;
        }
        Check(Library.cairo_status(Cairo.get()));
    }
    Library.cairo_surface_flush(Image.get());
    // Each pixel a 32-bit word 0x00RRGGBB; the raster holds blue, green, red.
    for (std::int32_t Y = 0; Y < Figure.Height; ++Y) {
        const std::uint32_t* From = Pixels.data() + std::size_t(Y) * std::size_t(Stride / 4);
        std::uint8_t* To = Picture.Raster.ScanLine(Y);
        for (std::int32_t X = 0; X < Figure.Width; ++X, To += 3) {
            To[0] = std::uint8_t(From[X]);
            To[1] = std::uint8_t(From[X] >> 8);
            To[2] = std::uint8_t(From[X] >> 16);
        }
    }
}
