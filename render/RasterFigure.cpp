#include "RasterFigure.h"

#include "core/drawing/PixelBytes.h"

#include "CairoLibrary.h"
#include "RasterText.h"
#include "VectorTarget.h"

#include <cstdint>
#include <cstring>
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

// What cairo draws smooth pictures of one size with: an image of 32-bit
// pixels, its surface and context, the target that draws on them and a
// scene of its own. Kept from one picture to the next of the same size, so
// that turning the view makes none of them again, and the target paints the
// page again only where it drew.
class TSmoothCanvas {
public:
    TSmoothCanvas(std::int32_t Width, std::int32_t Height) : Width(Width), Height(Height)
    {
        const TCairoLibrary& Library = CairoLibrary();
        const int Stride = Library.cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, Width);
        if (Stride <= 0)
            throw EFigureError("cannot draw the figure: too wide for an image");
        Words = std::size_t(Stride / 4);
        Pixels.resize(Words * std::size_t(Height));
        Image.reset(Library.cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Pixels.data()),
                                                                CAIRO_FORMAT_RGB24, Width, Height, Stride));
        Check(Library.cairo_surface_status(Image.get()));
        Cairo.reset(Library.cairo_create(Image.get()));
        Check(Library.cairo_status(Cairo.get()));
        // A pixel's centre is where its column and row are: half a unit into
        // cairo's pixel.
        Library.cairo_translate(Cairo.get(), 0.5, 0.5);
        Target = std::make_unique<TVectorTarget>(Cairo.get(), Width, Height);
        Scene = std::make_unique<TScene>(*Target);
    }

    const std::int32_t Width, Height;
    std::size_t Words = 0; // a row's
    std::vector<std::uint32_t> Pixels;
    std::unique_ptr<cairo_surface_t, TImageFree> Image;
    std::unique_ptr<cairo_t, TContextFree> Cairo;
    std::unique_ptr<TVectorTarget> Target;
    std::unique_ptr<TScene> Scene;
};

// Count pixels, each a 32-bit word 0x00RRGGBB, as the raster holds them:
// blue, green, red.
void CopyPixels(const std::uint32_t* From, std::uint8_t* To, std::int32_t Count)
{
    std::int32_t X = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Four pixels as three words: each word's low three bytes are a pixel's.
    for (; X + 4 <= Count; X += 4, To += 12) {
        const std::uint32_t A = From[X], B = From[X + 1], C = From[X + 2], D = From[X + 3];
        const std::uint32_t Three[3] = {(A & 0xFFFFFFu) | B << 24, (B >> 8 & 0xFFFFu) | C << 16,
                                        (C >> 16 & 0xFFu) | D << 8};
        std::memcpy(To, Three, 12);
    }
#endif
    for (; X < Count; ++X, To += 3) {
        To[0] = std::uint8_t(From[X]);
        To[1] = std::uint8_t(From[X] >> 8);
        To[2] = std::uint8_t(From[X] >> 16);
    }
}

// Count bytes of the page's colour, written where the raster differs.
void Blank(std::uint8_t* To, const std::vector<std::uint8_t>& Page, std::int32_t Count)
{
    const std::size_t Bytes = 3 * std::size_t(Count);
    if (Bytes > 0 && std::memcmp(To, Page.data(), Bytes) != 0)
        std::memcpy(To, Page.data(), Bytes);
}

// The canvas's picture into the raster of its size: the pixels the target
// may have drawn on copied, the rest the page's colour.
void CopyCanvas(const TSmoothCanvas& Canvas, TRaster& Raster)
{
    std::vector<std::uint8_t> Page(3 * std::size_t(Canvas.Width));
    const TPixelBytes Bytes(Canvas.Target->Page());
    for (std::size_t At = 0; At < Page.size(); At += 3)
        Bytes.Put(Page.data() + At);
    for (std::int32_t Y = 0; Y < Canvas.Height; ++Y) {
        std::uint8_t* const To = Raster.ScanLine(Y);
        std::int32_t Left = 0, Right = 0;
        if (!Canvas.Target->TouchedRow(Y, Left, Right)) {
            Blank(To, Page, Canvas.Width);
            continue;
        }
        Blank(To, Page, Left);
        CopyPixels(Canvas.Pixels.data() + std::size_t(Y) * Canvas.Words + Left, To + 3 * Left, Right - Left + 1);
        Blank(To + 3 * (Right + 1), Page, Canvas.Width - 1 - Right);
    }
}

} // namespace

void DrawRasterFigure(TPicture& Picture, const TFigure& Figure)
{
    if (Figure.Width != Picture.Raster.Width() || Figure.Height != Picture.Raster.Height())
        Picture.Raster.SetImageSize(Figure.Width, Figure.Height);
    if (!Figure.Look.Smooth) {
        DrawFigure(Picture.Scene, Figure);
        DrawRasterTexts(Picture.Raster, Picture.Target.Texts());
        return;
    }
    const TCairoLibrary& Library = CairoLibrary();
    // One canvas a thread, for the size last drawn.
    thread_local std::unique_ptr<TSmoothCanvas> Kept;
    if (!Kept || Kept->Width != Figure.Width || Kept->Height != Figure.Height) {
        Kept.reset();
        Kept = std::make_unique<TSmoothCanvas>(Figure.Width, Figure.Height);
    }
    TSmoothCanvas& Canvas = *Kept;
    try {
        DrawFigure(*Canvas.Scene, Figure);
    } catch (...) {
        Canvas.Target->Finish();
        throw;
    }
    Canvas.Target->Finish();
    const cairo_status_t Status = Library.cairo_status(Canvas.Cairo.get());
    if (Status != CAIRO_STATUS_SUCCESS) {
        Kept.reset(); // a context in error stays so
        Check(Status);
    }
    Library.cairo_surface_flush(Canvas.Image.get());
    CopyCanvas(Canvas, Picture.Raster);
    DrawRasterTexts(Picture.Raster, Canvas.Target->Texts());
}
