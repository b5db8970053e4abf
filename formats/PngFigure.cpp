/*
 * Writes a raster as an RGB PNG with its description in an iTXt chunk ahead of the pixels, and
 * finds such a description again in a PNG's bytes. Writing builds each chunk's data in memory,
 * then frames it with its length and CRC; without a deflating function the description goes plain
 * and the rows in stored blocks. Reading walks the chunks in file order, checking bounds and CRC
 * before looking inside, and stops at the first text chunk with the figure's keyword. It inflates
 * nothing: a flag tells the caller whether the bytes returned are still compressed.
 */
#include "PngFigure.h"

#include "PngCrc.h"
#include "PngText.h"

#include "core/arithmetic/ErrorText.h"
#include "core/files/Figure.h"

#include <cstdint>
#include <string_view>

namespace PngFigure {
namespace {

const char Signature[] = "\x89PNG\r\n\x1a\n";

void PutBig(std::string& Out, std::uint32_t Value)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out += char((Value >> Shift) & 0xFF);
}

std::uint32_t BigAt(std::string_view Bytes, std::size_t At)
{
    std::uint32_t Value = 0;
    for (int K = 0; K < 4; ++K)
        Value = Value << 8 | std::uint8_t(Bytes[At + std::size_t(K)]);
    return Value;
}

void PutChunk(std::string& Out, const char* Type, const std::string& Data)
{
    // The length counts the data alone, the CRC covers type and data: IEND has length 0 but still
    // a CRC over its four letters.
    PutBig(Out, std::uint32_t(Data.size()));
    std::string Typed = std::string(Type, 4) + Data;
    Out += Typed;
    PutBig(Out, PngCrc(Typed));
}

// Bytes as a zlib stream of stored (not compressed) blocks, with their
// Adler-32.
std::string StoredStream(const std::string& Rows)
{
    std::uint32_t A = 1, B = 0;
    for (unsigned char C : Rows) {
        A = (A + C) % 65521;
        B = (B + A) % 65521;
    }
    std::string Deflated = "\x78\x01";
    // At == 0 lets empty input in once, as the stream needs a final block even then. A block's
    // length has 16 bits, so 70000 bytes become a block of 65535 and a last one of 4465.
    for (std::size_t At = 0; At < Rows.size() || At == 0;) {
        const std::size_t Length = Rows.size() - At < 65535 ? Rows.size() - At : 65535;
        const bool Last = At + Length == Rows.size();
        Deflated += char(Last ? 1 : 0);
        Deflated += char(Length & 0xFF);
        Deflated += char(Length >> 8);
        // A stored block repeats its length as its ones' complement; both go low byte first,
        // unlike the Adler-32 at the end, which is big-endian.
        Deflated += char(~Length & 0xFF);
        Deflated += char((~Length >> 8) & 0xFF);
        Deflated.append(Rows, At, Length);
        At += Length;
        if (Last)
            break;
    }
    PutBig(Deflated, B << 16 | A);
    return Deflated;
}

} // namespace

std::string Write(const TRaster& Raster, const std::string& Description, const TDeflate& Deflate)
{
    std::string Header;
    PutBig(Header, std::uint32_t(Raster.Width()));
    PutBig(Header, std::uint32_t(Raster.Height()));
    Header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace

    // The description's iTXt: compressed (flag 1, method 0) when there is a
    // deflating step, else as it is.
    std::string Text = std::string(PngFigureKeyword) + '\0' + (Deflate ? '\1' : '\0') + '\0' + '\0' + '\0'
                       + (Deflate ? Deflate(Description) : Description);

    // The rows, each behind filter type 0.
    std::string Rows;
    Rows.reserve(std::size_t(Raster.Height()) * (3 * std::size_t(Raster.Width()) + 1));
    for (int Row = 0; Row < Raster.Height(); ++Row) {
        Rows += '\0';
        const std::uint8_t* Pixel = Raster.ScanLine(Row);
        for (int Column = 0; Column < Raster.Width(); ++Column, Pixel += 3) {
            // The raster keeps blue first, the PNG wants red first.
            Rows += char(Pixel[2]);
            Rows += char(Pixel[1]);
            Rows += char(Pixel[0]);
        }
    }
    const std::string Deflated = Deflate ? Deflate(Rows) : StoredStream(Rows);

    std::string Png(Signature, 8);
    PutChunk(Png, "IHDR", Header);
    PutChunk(Png, "iTXt", Text);
    PutChunk(Png, "IDAT", Deflated);
    PutChunk(Png, "IEND", "");
    return Png;
}

std::string Description(std::string_view Bytes, const std::string& Name, bool& Compressed)
{
    Compressed = false;
    const auto Fail = [&Name](const std::string& Why) { throw EFigureError(PlainText(Name) + ": " + Why); };
    if (Bytes.substr(0, 8) != std::string_view(Signature, 8))
        Fail("not a PNG file");
    for (std::size_t At = 8;;) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. At never
        // passes the end, so the subtraction cannot wrap.
        if (Bytes.size() - At < 12)
            Fail("the PNG file ends inside a chunk");
        const std::uint32_t Length = BigAt(Bytes, At);
        // Compared with what is left rather than added to At, so that a huge length cannot
        // overflow the sum.
        if (Length > Bytes.size() - At - 12)
            Fail("the PNG file ends inside a chunk");
        const std::string_view Type = Bytes.substr(At + 4, 4);
        const std::string_view Typed = Bytes.substr(At + 4, 4 + std::size_t(Length));
        if (PngCrc(Typed) != BigAt(Bytes, At + 8 + Length))
            Fail("a PNG chunk is damaged (its CRC does not match)");
        // Tested after the CRC, so a damaged IEND is reported too; bytes behind it are not looked
        // at.
        if (Type == "IEND")
            break;
        if (Type == "iTXt" || Type == "tEXt" || Type == "zTXt") {
            const std::string_view Data = Typed.substr(4);
            const std::size_t Nul = Data.find('\0');
            if (Nul != std::string_view::npos && Data.substr(0, Nul) == PngFigureKeyword) {
                if (Type == "tEXt")
                    return std::string(Data.substr(Nul + 1));
                if (Type == "zTXt") {
                    if (Data.size() < Nul + 2 || Data[Nul + 1] != '\0')
                        Fail("a broken zTXt chunk");
                    Compressed = true;
                    return std::string(Data.substr(Nul + 2));
                }
                if (Data.size() < Nul + 3 || (Data[Nul + 1] != '\0' && Data[Nul + 1] != '\1')
                    || Data[Nul + 2] != '\0')
                    Fail("a broken iTXt chunk");
                // The language tag and the translated keyword each end in a zero byte; the text
                // starts after the second and runs to the chunk's end.
                const std::size_t Language = Data.find('\0', Nul + 3);
                const std::size_t Translated =
                    Language == std::string_view::npos ? Language : Data.find('\0', Language + 1);
                if (Translated == std::string_view::npos)
                    Fail("a broken iTXt chunk");
                Compressed = Data[Nul + 1] == '\1';
                return std::string(Data.substr(Translated + 1));
            }
        }
        At += 12 + std::size_t(Length);
    }
    // Fail throws, so the return below is not reached.
    Fail("the PNG file carries no figure description");
    return {};
}

} // namespace PngFigure
