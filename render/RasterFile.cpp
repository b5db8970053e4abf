#include "RasterFile.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

TRasterFormat RasterFileFormat(const std::string& FileName)
{
    const std::size_t Dot = FileName.find_last_of('.');
    const std::size_t Slash = FileName.find_last_of('/');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return TRasterFormat::Unknown;
    std::string Suffix = FileName.substr(Dot + 1);
    for (char& C : Suffix)
        C = char(std::tolower(static_cast<unsigned char>(C)));
    if (Suffix == "png")
        return TRasterFormat::Png;
    if (Suffix == "ppm")
        return TRasterFormat::Ppm;
    if (Suffix == "bmp")
        return TRasterFormat::Bmp;
    return TRasterFormat::Unknown;
}

namespace {

// The raster's pixels as indices into a palette of its colours (red, green,
// blue), or false if it has more than 256 of them.
bool Indexed(const TRaster& Raster, std::vector<png_color>& Palette, std::vector<png_byte>& Indices)
{
    Indices.resize(std::size_t(Raster.Width()) * std::size_t(Raster.Height()));
    std::size_t At = 0;
    int Last = -1;
    for (int Y = 0; Y < Raster.Height(); ++Y) {
        const std::uint8_t* Row = Raster.ScanLine(Y);
        for (int X = 0; X < Raster.Width(); ++X, Row += 3) {
            const png_color Colour{Row[2], Row[1], Row[0]};
            const auto Same = [&](int I) {
                return Palette[I].red == Colour.red && Palette[I].green == Colour.green
                       && Palette[I].blue == Colour.blue;
            };
            if (Last < 0 || !Same(Last)) {
                Last = 0;
                while (Last < int(Palette.size()) && !Same(Last))
                    ++Last;
                if (Last == int(Palette.size())) {
                    if (Palette.size() == 256)
                        return false;
                    Palette.push_back(Colour);
                }
            }
            Indices[At++] = png_byte(Last);
        }
    }
    return true;
}

// The PNG of rows already in their final form: palette indices when Palette
// is given, else red, green, blue. Nothing with a destructor lives here, as
// libpng reports errors by a long jump back to the setjmp.
bool WritePngRows(std::FILE* File, png_uint_32 Width, png_uint_32 Height,
                  const std::vector<png_color>* Palette, png_bytep* Rows, std::string& Problem)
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
    png_init_io(Png, File);
    png_set_compression_level(Png, 1);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(Png, Info, Width, Height, 8, Palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (Palette)
        png_set_PLTE(Png, Info, Palette->data(), int(Palette->size()));
    png_set_rows(Png, Info, Rows);
    png_write_png(Png, Info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

// A PNG of the raster: indexed when it has at most 256 colours (a drawing has
// four), else 24-bit; compressed for speed, as pictures are written often.
bool WritePng(const TRaster& Raster, std::FILE* File, std::string& Problem)
{
    const std::size_t Width = std::size_t(Raster.Width()), Height = std::size_t(Raster.Height());
    std::vector<png_color> Palette;
    std::vector<png_byte> Bytes;
    std::vector<png_bytep> Rows(Height);
    const bool IsIndexed = Indexed(Raster, Palette, Bytes);
    if (IsIndexed) {
        for (std::size_t Y = 0; Y < Height; ++Y)
            Rows[Y] = Bytes.data() + Y * Width;
    } else {
        Bytes.resize(3 * Width * Height);
        for (std::size_t Y = 0; Y < Height; ++Y) {
            const std::uint8_t* From = Raster.ScanLine(int(Y));
            png_bytep To = Bytes.data() + 3 * Y * Width;
            for (std::size_t X = 0; X < Width; ++X) {
                To[3 * X] = From[3 * X + 2];
                To[3 * X + 1] = From[3 * X + 1];
                To[3 * X + 2] = From[3 * X];
            }
            Rows[Y] = To;
        }
    }
    return WritePngRows(File, png_uint_32(Width), png_uint_32(Height),
                        IsIndexed ? &Palette : nullptr, Rows.data(), Problem);
}

bool WritePpm(const TRaster& Raster, std::FILE* File)
{
    std::fprintf(File, "P6\n%d %d\n255\n", Raster.Width(), Raster.Height());
    std::vector<std::uint8_t> Row(3 * std::size_t(Raster.Width()));
    for (int Y = 0; Y < Raster.Height(); ++Y) {
        const std::uint8_t* From = Raster.ScanLine(Y);
        for (std::size_t X = 0; X < std::size_t(Raster.Width()); ++X) {
            Row[3 * X] = From[3 * X + 2];
            Row[3 * X + 1] = From[3 * X + 1];
            Row[3 * X + 2] = From[3 * X];
        }
        if (std::fwrite(Row.data(), 1, Row.size(), File) != Row.size())
            return false;
    }
    return true;
}

void PutLittle(std::vector<std::uint8_t>& Bytes, std::uint32_t Value, int Size)
{
    for (int I = 0; I < Size; ++I)
        Bytes.push_back(std::uint8_t(Value >> (8 * I)));
}

// A 24-bit BMP: rows from the bottom up, each blue, green, red and padded to
// four bytes, which is the raster's own row layout.
bool WriteBmp(const TRaster& Raster, std::FILE* File)
{
    const std::uint32_t RowBytes = std::uint32_t(Raster.Stride());
    const std::uint32_t PixelBytes = RowBytes * std::uint32_t(Raster.Height());
    std::vector<std::uint8_t> Header;
    Header.push_back('B');
    Header.push_back('M');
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
    if (std::fwrite(Header.data(), 1, Header.size(), File) != Header.size())
        return false;
    for (int Y = Raster.Height() - 1; Y >= 0; --Y)
        if (std::fwrite(Raster.ScanLine(Y), 1, RowBytes, File) != RowBytes)
            return false;
    return true;
}

} // namespace

bool WriteRasterFile(const TRaster& Raster, const std::string& FileName, std::string& Problem)
{
    const TRasterFormat Format = RasterFileFormat(FileName);
    if (Format == TRasterFormat::Unknown) {
        Problem = "unknown image format";
        return false;
    }
    std::FILE* const File = std::fopen(FileName.c_str(), "wb");
    if (!File) {
        Problem = std::strerror(errno);
        return false;
    }
    bool Written = Format == TRasterFormat::Png   ? WritePng(Raster, File, Problem)
                   : Format == TRasterFormat::Ppm ? WritePpm(Raster, File)
                                                  : WriteBmp(Raster, File);
    if (Written && std::fflush(File) != 0)
        Written = false;
    if (!Written && Problem.empty())
        Problem = std::strerror(errno);
    if (std::fclose(File) != 0 && Written) {
        Written = false;
        Problem = std::strerror(errno);
    }
    if (!Written)
        std::remove(FileName.c_str());
    return Written;
}
