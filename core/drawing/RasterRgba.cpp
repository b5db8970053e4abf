#include "core/drawing/RasterRgba.h"

#include <cstring>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "CopyAsRgba reads and writes pixels as little-endian words"
#endif

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

// A word whose bytes 1, 2 and 3 hold a pixel's blue, green and red, as the
// RGBA word of that pixel.
inline std::uint32_t Rgba(std::uint32_t BlueGreenRedHigh)
{
    return __builtin_bswap32(BlueGreenRedHigh) | Opaque;
}

} // namespace

// Four pixels at a time: their twelve bytes read as three words, the four
// words written out each made from its pixel's three bytes moved into place
// (one word swap apiece); what is left of a row, pixel by pixel.
void CopyAsRgba(const TRaster& Raster, const TArea& Part, std::uint8_t* To)
{
    const TArea Within = Part.Within(Raster.Width(), Raster.Height());
    if (Within.Empty())
        return;
    const std::int32_t Count = Within.Right - Within.Left + 1;
    for (std::int32_t Row = Within.Top; Row <= Within.Bottom; ++Row) {
        const std::uint8_t* From = Raster.ScanLine(Row) + 3 * std::ptrdiff_t(Within.Left);
        std::uint8_t* Into = To + 4 * (std::ptrdiff_t(Row) * Raster.Width() + Within.Left);
        std::int32_t Column = 0;
#ifdef __wasm_simd128__
        // In WebAssembly, four pixels a shuffle: sixteen bytes read (while
        // six pixels are left, so that all sixteen lie in the row) and put in
        // their places, the alphas taken from a vector of opaque ones.
        const v128_t Alpha = wasm_i8x16_splat(-1);
        for (; Column + 6 <= Count; Column += 4, From += 12, Into += 16)
            wasm_v128_store(Into, wasm_i8x16_shuffle(wasm_v128_load(From), Alpha, 2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6,
                                                     16, 11, 10, 9, 16));
#endif
        for (; Column + 4 <= Count; Column += 4, From += 12, Into += 16) {
            std::uint32_t In[3];
            std::memcpy(In, From, sizeof In); // b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3
            const std::uint32_t Out[4] = {
                Rgba(In[0] << 8),
                Rgba((In[0] >> 24 << 8) | (In[1] << 16)),
                Rgba(((In[1] >> 8) & 0x00FFFF00u) | (In[2] << 24)),
                Rgba(In[2] & 0xFFFFFF00u),
            };
            std::memcpy(Into, Out, sizeof Out);
        }
        for (; Column < Count; ++Column, From += 3, Into += 4) {
            Into[0] = From[2];
            Into[1] = From[1];
            Into[2] = From[0];
            Into[3] = 0xFF;
        }
    }
}

void CopyAsRgba(const TRaster& Raster, std::uint8_t* To)
{
    CopyAsRgba(Raster, {0, 0, Raster.Width() - 1, Raster.Height() - 1}, To);
}
