#include "RasterFile.h"

#include "PngTextChunks.h"

#include "core/files/FileExtension.h"
#include "core/files/FileWrite.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

TRasterFormat RasterFileFormat(const std::string& FileName)
{
    const std::string Extension = FileExtension(FileName);
    if (Extension == "png")
        return TRasterFormat::Png;
    if (Extension == "ppm")
        return TRasterFormat::Ppm;
    if (Extension == "bmp")
        return TRasterFormat::Bmp;
    return TRasterFormat::Unknown;
}

namespace {

// The first pixel of the row at or after From (at least 1) whose colour is not
// that of the pixel before it, or Width if there is none. A pixel's colour is
// its predecessor's when each of its bytes equals the byte three before it,
// which is compared in blocks of 64 bytes, then 8, then one by one.
int RunEnd(const std::uint8_t* Row, int From, int Width)
{
    std::size_t At = 3 * std::size_t(From);
    const std::size_t End = 3 * std::size_t(Width);
    while (At + 64 <= End && std::memcmp(Row + At, Row + At - 3, 64) == 0)
        At += 64;
    for (; At + 8 <= End; At += 8) {
        std::uint64_t Here, Before;
        std::memcpy(&Here, Row + At, 8);
        std::memcpy(&Before, Row + At - 3, 8);
        if (Here != Before)
            break;
    }
    while (At < End && Row[At] == Row[At - 3])
        ++At;
    return int(At / 3);
}

TColour ColourAt(const std::uint8_t* Row, int X)
{
    return {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
}

// Where Colour is in Palette, or Palette.size() if it is not there.
std::size_t Find(const std::vector<png_color>& Palette, TColour Colour)
{
    std::size_t I = 0;
    while (I < Palette.size()
           && !(Palette[I].red == Colour.Red && Palette[I].green == Colour.Green
                && Palette[I].blue == Colour.Blue))
        ++I;
    return I;
}

// The raster's colours (red, green, blue) in the order they first appear, or
// false if it has more than 256 of them. A picture is mostly long runs of one
// colour, and each run is looked up once.
bool PaletteOf(const TRaster& Raster, std::vector<png_color>& Palette)
{
    for (int Y = 0; Y < Raster.Height(); ++Y) {
        const std::uint8_t* const Row = Raster.ScanLine(Y);
        for (int X = 0; X < Raster.Width(); X = RunEnd(Row, X + 1, Raster.Width())) {
            const TColour Colour = ColourAt(Row, X);
            if (Find(Palette, Colour) < Palette.size())
                continue;
            if (Palette.size() == 256)
                return false;
            Palette.push_back({Colour.Red, Colour.Green, Colour.Blue});
        }
    }
    return true;
}

// Row Y of the raster as indices into Palette, which holds all its colours.
void IndexRow(const TRaster& Raster, const std::vector<png_color>& Palette, int Y, png_bytep Indices)
{
    const std::uint8_t* const Row = Raster.ScanLine(Y);
    for (int X = 0; X < Raster.Width();) {
        const png_byte Index = png_byte(Find(Palette, ColourAt(Row, X)));
        const int End = RunEnd(Row, X + 1, Raster.Width());
        std::memset(Indices + X, Index, std::size_t(End - X));
        X = End;
    }
}

// The PNG of the raster, written row by row: palette indices when Palette is
// given (through Indices, a row's worth of bytes), else the raster's own rows
// with blue and red swapped by libpng; Texts before the pixels; appended to
// Bytes. Nothing with a destructor lives here, as libpng reports errors by a
// long jump back to the setjmp.
//
// Written for speed, as pictures are written often, one to a process: what
// costs most there is memory touched for the first time, so there is no copy
// of the whole picture, and deflate works with a 4 KiB window, small hash
// tables and its run-length strategy, which packs rows of long runs smaller
// than its fastest full search and in less time.
bool WritePngRows(std::string& Bytes, const TRaster& Raster, const std::vector<png_color>* Palette,
                  png_bytep Indices, const std::vector<TPngText>& Texts, std::string& Problem)
{
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Problem,
        [](png_structp Png, png_const_charp Message) {
            *static_cast<std::string*>(png_get_error_ptr(Png)) = Message;
            png_longjmp(Png, 1);
        },
        [](png_structp, png_const_charp) {});
    if (!Png) {
        Problem = "out of memory";
        return false;
    }
    png_infop Info = png_create_info_struct(Png);
    if (setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, &Info);
        return false;
    }
    if (!Info)
        png_error(Png, "out of memory");
    png_set_write_fn(
        Png, &Bytes,
        [](png_structp Png, png_bytep Data, png_size_t Length) {
            static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Length);
        },
        nullptr);
    png_set_compression_level(Png, 1);
    png_set_compression_strategy(Png, Z_RLE);
    png_set_compression_window_bits(Png, 12);
    png_set_compression_mem_level(Png, 4);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_check_for_invalid_index(Png, 0); // every index is in the palette
    png_set_IHDR(Png, Info, png_uint_32(Raster.Width()), png_uint_32(Raster.Height()), 8,
                 Palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (Palette)
        png_set_PLTE(Png, Info, Palette->data(), int(Palette->size()));
    SetPngTexts(Png, Info, Texts);
    png_write_info(Png, Info);
    if (!Palette)
        png_set_bgr(Png);
    for (int Y = 0; Y < Raster.Height(); ++Y) {
        if (Palette) {
            IndexRow(Raster, *Palette, Y, Indices);
            png_write_row(Png, Indices);
        } else {
            png_write_row(Png, Raster.ScanLine(Y));
        }
    }
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

// A PNG of the raster: indexed when it has at most 256 colours (a drawing has
// four), else 24-bit.
bool WritePng(const TRaster& Raster, std::string& Bytes, const std::vector<TPngText>& Texts,
              std::string& Problem)
{
    std::vector<png_color> Palette;
    std::vector<png_byte> Indices(std::size_t(Raster.Width()));
    const bool IsIndexed = PaletteOf(Raster, Palette);
    return WritePngRows(Bytes, Raster, IsIndexed ? &Palette : nullptr, Indices.data(), Texts, Problem);
}

void WritePpm(const TRaster& Raster, std::string& Bytes)
{
    Bytes += "P6\n" + std::to_string(Raster.Width()) + " " + std::to_string(Raster.Height()) + "\n255\n";
    const std::size_t Width = std::size_t(Raster.Width());
    std::size_t At = Bytes.size();
    Bytes.resize(At + 3 * Width * std::size_t(Raster.Height()));
    for (int Y = 0; Y < Raster.Height(); ++Y, At += 3 * Width) {
        const std::uint8_t* From = Raster.ScanLine(Y);
        char* const Row = &Bytes[At];
        for (std::size_t X = 0; X < Width; ++X) {
            Row[3 * X] = char(From[3 * X + 2]);
            Row[3 * X + 1] = char(From[3 * X + 1]);
            Row[3 * X + 2] = char(From[3 * X]);
        }
    }
}

void PutLittle(std::string& Bytes, std::uint32_t Value, int Size)
{
    for (int I = 0; I < Size; ++I)
        Bytes += char(std::uint8_t(Value >> (8 * I)));
}

// A 24-bit BMP: rows from the bottom up, each blue, green, red and padded to
// four bytes, which is the raster's own row layout.
void WriteBmp(const TRaster& Raster, std::string& Header)
{
    const std::uint32_t RowBytes = std::uint32_t(Raster.Stride());
    const std::uint32_t PixelBytes = RowBytes * std::uint32_t(Raster.Height());
    Header += "BM";
    PutLittle(Header, 54 + PixelBytes, 4); // file size
    PutLittle(Header, 0, 4);
    PutLittle(Header, 54, 4);              // where the pixels start
    PutLittle(Header, 40, 4);              // BITMAPINFOHEADER
    PutLittle(Header, std::uint32_t(Raster.Width()), 4);
    PutLittle(Header, std::uint32_t(Raster.Height()), 4);
    PutLittle(Header, 1, 2);               // planes
    PutLittle(Header, 24, 2);              // bits per pixel
    PutLittle(Header, 0, 4);               // no compression
    PutLittle(Header, PixelBytes, 4);
    PutLittle(Header, 3780, 4);            // 96 pixels per inch
    PutLittle(Header, 3780, 4);
    PutLittle(Header, 0, 4);
    PutLittle(Header, 0, 4);
    for (int Y = Raster.Height() - 1; Y >= 0; --Y)
        Header.append(reinterpret_cast<const char*>(Raster.ScanLine(Y)), RowBytes);
}

} // namespace

bool RasterFileBytes(const TRaster& Raster, TRasterFormat Format, std::string& Bytes, std::string& Problem,
                     const std::vector<TPngText>& Texts)
{
    Bytes.clear();
    switch (Format) {
    case TRasterFormat::Png:
        return WritePng(Raster, Bytes, Texts, Problem);
    case TRasterFormat::Ppm:
        WritePpm(Raster, Bytes);
        return true;
    case TRasterFormat::Bmp:
        WriteBmp(Raster, Bytes);
        return true;
    case TRasterFormat::Unknown:
        break;
    }
    Problem = "unknown image format";
    return false;
}

bool WriteRasterFile(const TRaster& Raster, const std::string& FileName, std::string& Problem,
                     const std::vector<TPngText>& Texts)
{
    std::string Bytes;
    return RasterFileBytes(Raster, RasterFileFormat(FileName), Bytes, Problem, Texts)
           && WriteFileSafely(FileName, Bytes, Problem);
}
