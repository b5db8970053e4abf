/*
 * Sets texts over a raster of three-byte pixels by way of small 32-bit images that cairo can draw
 * on. Each text is measured on a scratch pixel, then its box is lifted out of the raster, drawn on
 * and put back. UseFont sets the same font both times, so the measured width holds for what is
 * drawn. A cairo error is thrown before the pixels go back, so the text that fails leaves no
 * trace.
 */
#include "RasterText.h"

#include "CairoLibrary.h"
#include "core/files/Figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The font's face and options, set on a context.
void UseFont(const TCairoLibrary& Library, cairo_t* Cairo, double Size)
{
    Library.cairo_select_font_face(Cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    Library.cairo_set_font_size(Cairo, Size);
    cairo_font_options_t* const Options = Library.cairo_font_options_create();
    Library.cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
    Library.cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_NONE);
    Library.cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_OFF);
    Library.cairo_set_font_options(Cairo, Options);
    Library.cairo_font_options_destroy(Options);
}

struct TImageFree {
    void operator()(cairo_surface_t* Surface) const { CairoLibrary().cairo_surface_destroy(Surface); }
};
struct TContextFree {
    void operator()(cairo_t* Cairo) const { CairoLibrary().cairo_destroy(Cairo); }
};

void Check(const TCairoLibrary& Library, cairo_status_t Status)
{
    // A cairo context keeps its first error and ignores later drawing calls, so one check after a
    // series of calls is enough.
    if (Status != CAIRO_STATUS_SUCCESS)
        throw EFigureError(std::string("cannot draw the figure: ") + Library.cairo_status_to_string(Status));
}

// One text: the pixels around its box copied into an image of cairo's,
// the text set there and the pixels copied back.
void DrawText(const TCairoLibrary& Library, TRaster& Raster, const TPlacedText& Text)
{
    // Written as a negation so that a NaN size is refused too.
    if (Text.Text.empty() || !(Text.Size > 0))
        return;
    // The text's width, from a context on a pixel of its own.
    double Width = 0;
    {
        std::uint32_t Scratch = 0;
        std::unique_ptr<cairo_surface_t, TImageFree> Image(Library.cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(&Scratch), CAIRO_FORMAT_RGB24, 1, 1, 4));
        std::unique_ptr<cairo_t, TContextFree> Cairo(Library.cairo_create(Image.get()));
        UseFont(Library, Cairo.get(), Text.Size);
        cairo_text_extents_t Extents;
        Library.cairo_text_extents(Cairo.get(), Text.Text.c_str(), &Extents);
        Check(Library, Library.cairo_status(Cairo.get()));
        // The advance, not the inked width, so spaces at the ends count in placing the text.
        Width = Extents.x_advance;
    }
    const double Left = Text.Left(Width), Baseline = Text.Baseline();
    // A pixel's centre is at its column and row: its square reaches half a
    // unit either way.
    const double Reach = 2;
    // Left 10.3 and Width 20 give columns 8 to 33.
    const double X0 = std::floor(Left - Reach), X1 = std::ceil(Left + Width + Reach);
    const double Y0 = std::floor(Baseline - TextAscent * Text.Size - Reach);
    const double Y1 = std::ceil(Baseline + TextDescent * Text.Size + Reach);
    // Clipped to the raster, both ends included: at a width of 100, columns -3 to 120 become 0 to
    // 99, while a box starting at 120 gets Left0 > Right0 and is dropped.
    const std::int32_t Left0 = std::int32_t(std::max(X0, 0.0));
    const std::int32_t Top0 = std::int32_t(std::max(Y0, 0.0));
    const std::int32_t Right0 = std::int32_t(std::min(X1, double(Raster.Width() - 1)));
    const std::int32_t Bottom0 = std::int32_t(std::min(Y1, double(Raster.Height() - 1)));
    if (Left0 > Right0 || Top0 > Bottom0)
        return;
    const std::int32_t W = Right0 - Left0 + 1, H = Bottom0 - Top0 + 1;
    std::vector<std::uint32_t> Pixels(std::size_t(W) * std::size_t(H));
    for (std::int32_t Row = 0; Row < H; ++Row) {
        const std::uint8_t* From = static_cast<const TRaster&>(Raster).ScanLine(Top0 + Row) + 3 * Left0;
        // Blue, green and red bytes become the word 0x00RRGGBB of CAIRO_FORMAT_RGB24: 0x30, 0x20,
        // 0x10 give 0x102030.
        for (std::int32_t Column = 0; Column < W; ++Column, From += 3)
            Pixels[std::size_t(Row) * std::size_t(W) + std::size_t(Column)] =
                std::uint32_t(From[0]) | std::uint32_t(From[1]) << 8 | std::uint32_t(From[2]) << 16;
    }
    {
        // The image borrows Pixels, which must outlive it. Rows of whole 32-bit words need no
        // padding, so the stride is 4 * W.
        std::unique_ptr<cairo_surface_t, TImageFree> Image(Library.cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(Pixels.data()), CAIRO_FORMAT_RGB24, W, H, 4 * W));
        Check(Library, Library.cairo_surface_status(Image.get()));
        std::unique_ptr<cairo_t, TContextFree> Cairo(Library.cairo_create(Image.get()));
        Check(Library, Library.cairo_status(Cairo.get()));
        // Turns raster coordinates into the image's, with pixel centres half a unit in: when Left0
        // is 8, x = 10.3 lands at 2.8.
        Library.cairo_translate(Cairo.get(), 0.5 - Left0, 0.5 - Top0);
        UseFont(Library, Cairo.get(), Text.Size);
        Library.cairo_set_source_rgb(Cairo.get(), Text.Colour.Red / 255.0, Text.Colour.Green / 255.0,
                                     Text.Colour.Blue / 255.0);
        Library.cairo_move_to(Cairo.get(), Left, Baseline);
        Library.cairo_show_text(Cairo.get(), Text.Text.c_str());
        Check(Library, Library.cairo_status(Cairo.get()));
        // Has cairo finish any pending drawing before Pixels is read directly.
        Library.cairo_surface_flush(Image.get());
    }
    for (std::int32_t Row = 0; Row < H; ++Row) {
        std::uint8_t* To = Raster.ScanLine(Top0 + Row) + 3 * Left0;
        for (std::int32_t Column = 0; Column < W; ++Column, To += 3) {
            const std::uint32_t Pixel = Pixels[std::size_t(Row) * std::size_t(W) + std::size_t(Column)];
            To[0] = std::uint8_t(Pixel);
            To[1] = std::uint8_t(Pixel >> 8);
            To[2] = std::uint8_t(Pixel >> 16);
        }
    }
}

} // namespace

void DrawRasterTexts(TRaster& Raster, const std::vector<TPlacedText>& Texts)
{
    if (Texts.empty())
        return;
    const TCairoLibrary& Library = CairoLibrary();
    // The order matters where texts overlap, as a later one is blended with the pixels an earlier
    // one left.
    for (const TPlacedText& Text : Texts)
        DrawText(Library, Raster, Text);
}
