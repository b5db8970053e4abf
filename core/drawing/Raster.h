// The picture's 24-bit raster. Row 0 is the top row; pixel X of a row holds
// blue, green and red at bytes 3X, 3X + 1 and 3X + 2, and every row is padded
// to a multiple of four bytes.
#pragma once

#include "core/geometry/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class TRaster {
public:
    // A new raster of that size, its pixels black; a dimension of zero or
    // less gives an empty one.
    void SetImageSize(std::int32_t Width, std::int32_t Height);

    // Every pixel of every row, the padding left alone.
    void FillImage(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);
    // The pixels of columns Left to Right of rows Top to Bottom, all within
    // the raster.
    void FillArea(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom,
                  TColour Colour);

    // A count that grows with every change the raster may have had: each new
    // size, each fill, and each row handed out for writing. Whoever writes
    // the raster alone can tell from it whether anyone else has since.
    std::uint64_t Edits() const { return EditCount; }

    std::int32_t Width() const { return RasterWidth; }
    std::int32_t Height() const { return RasterHeight; }
    std::ptrdiff_t Stride() const { return RowBytes; }
    std::uint8_t* ScanLine(std::int32_t Row)
    {
        ++EditCount;
        return Bytes.data() + Row * RowBytes;
    }
    const std::uint8_t* ScanLine(std::int32_t Row) const { return Bytes.data() + Row * RowBytes; }

    TColour Pixel(std::int32_t X, std::int32_t Y) const
    {
        const std::uint8_t* At = ScanLine(Y) + 3 * X;
        return {At[2], At[1], At[0]};
    }

    // The same size and the same bytes.
    friend bool operator==(const TRaster& A, const TRaster& B)
    {
        return A.RasterWidth == B.RasterWidth && A.RasterHeight == B.RasterHeight
               && A.Bytes == B.Bytes;
    }
    friend bool operator!=(const TRaster& A, const TRaster& B) { return !(A == B); }

private:
    std::int32_t RasterWidth = 0;
    std::int32_t RasterHeight = 0;
    std::ptrdiff_t RowBytes = 0;
    std::vector<std::uint8_t> Bytes;
    std::uint64_t EditCount = 0;
};
