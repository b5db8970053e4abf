/*
 * Sizes the raster and fills it whole or in part. SetImageSize fixes the row layout the fills rely
 * on, and writes raise the edit count, directly or through ScanLine.
 */
#include "core/drawing/PixelBytes.h"
#include "core/drawing/Raster.h"

#include <cstring>

void TRaster::SetImageSize(std::int32_t Width, std::int32_t Height)
{
    // One bad dimension zeroes both, leaving no rows and no bytes.
    if (Width <= 0 || Height <= 0)
        Width = Height = 0;
    RasterWidth = Width;
    RasterHeight = Height;
    // Rounds up to a multiple of four: width 500 gives 1500 bytes, unpadded, while width 501 gives
    // 1503, padded to 1504.
    RowBytes = (3 * std::ptrdiff_t(Width) + 3) / 4 * 4;
    Bytes.assign(std::size_t(RowBytes) * std::size_t(Height), 0);
    ++EditCount;
}

// A grey is written byte by byte; other colours pixel by pixel into the first
// row, which the others then copy.
void TRaster::FillImage(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
{
    // Counted here because the one-block fill below bypasses ScanLine, which does its own
    // counting.
    ++EditCount;
    if (RasterHeight <= 0)
        return;
    const std::size_t Used = 3 * std::size_t(RasterWidth);
    if (Red == Green && Green == Blue) {
        if (std::ptrdiff_t(Used) == RowBytes) // rows without padding: one block
            std::memset(Bytes.data(), Red, Bytes.size());
        else
            for (std::int32_t Row = 0; Row < RasterHeight; ++Row)
                std::memset(ScanLine(Row), Red, Used);
        return;
    }
    std::uint8_t* const First = ScanLine(0);
    for (std::int32_t Column = 0; Column < RasterWidth; ++Column) {
        First[3 * Column] = Blue;
        First[3 * Column + 1] = Green;
        First[3 * Column + 2] = Red;
    }
    for (std::int32_t Row = 1; Row < RasterHeight; ++Row)
        std::memcpy(ScanLine(Row), First, Used);
}

void TRaster::FillArea(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom,
                       TColour Colour)
{
    const TPixelBytes Pixel(Colour);
    // Both edges count, so columns 2 to 4 take 9 bytes. Right must not be less than Left - 1, or
    // the unsigned size wraps.
    const std::size_t Used = 3 * std::size_t(Right - Left + 1);
    for (std::int32_t Row = Top; Row <= Bottom; ++Row) {
        std::uint8_t* const First = ScanLine(Row) + 3 * std::ptrdiff_t(Left);
        if (Colour.Red == Colour.Green && Colour.Green == Colour.Blue) {
            std::memset(First, Colour.Red, Used);
            continue;
        }
        for (std::size_t At = 0; At < Used; At += 3)
            Pixel.Put(First + At);
    }
}
