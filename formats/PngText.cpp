/*
 * Finds a figure's description in a PNG held in memory. ReadPngFigureText steps from chunk to
 * chunk until IEND, a fault or a text chunk with the keyword; that chunk must pass its CRC, and
 * ChunkText then takes the text out according to the chunk's type. Compressed text goes through
 * the caller's Inflate. The result has Text set, or Problem set, or neither when IEND comes first.
 */
#include "PngText.h"

#include "PngCrc.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

const char* const PngFigureKeyword = "kivotel";

namespace {

// Needs At + 3 inside Bytes. Each byte goes through unsigned char, since a signed char of 0x80 or
// more would spread its sign over the higher bits. Bytes 00 00 01 02 give 258.
std::uint32_t BigEndian(const std::string& Bytes, std::size_t At)
{
    return std::uint32_t(static_cast<unsigned char>(Bytes[At])) << 24
           | std::uint32_t(static_cast<unsigned char>(Bytes[At + 1])) << 16
           | std::uint32_t(static_cast<unsigned char>(Bytes[At + 2])) << 8
           | std::uint32_t(static_cast<unsigned char>(Bytes[At + 3]));
}

// The text of a tEXt, zTXt or iTXt chunk's data after its keyword's NUL
// (at Rest); false with Problem when it is broken.
bool ChunkText(const std::string& Type, const char* Rest, std::size_t Size, std::size_t Limit,
               const TInflate& Inflate, std::string& Text, std::string& Problem)
{
    const auto Broken = [&Problem](const char* What) {
        Problem = What;
        return false;
    };
    if (Type == "tEXt") {
        // Cut before the conversion: each Latin-1 character gives at least one byte, so a text cut
        // here still comes out longer than Limit.
        Text = Latin1ToUtf8(Rest, Size < Limit + 1 ? Size : Limit + 1);
        return true;
    }
    if (Type == "zTXt") {
        // One method byte comes before the stream, and 0 is deflate. The size is tested first
        // because the chunk may end right at the keyword's NUL.
        if (Size < 1 || Rest[0] != 0)
            return Broken("its compression method is unknown");
        std::string Latin1;
        if (!Inflate(Rest + 1, Size - 1, Limit, Latin1))
            return Broken("its compressed text is broken");
        const bool Ascii = std::all_of(Latin1.begin(), Latin1.end(), [](char C) { return (C & 0x80) == 0; });
        Text = Ascii ? std::move(Latin1) : Latin1ToUtf8(Latin1.data(), Latin1.size());
        return true;
    }
    // iTXt: compression flag and method, language tag, translated keyword.
    if (Size < 2 || (Rest[0] != 0 && Rest[0] != 1) || (Rest[0] == 1 && Rest[1] != 0))
        return Broken("its compression is unknown");
    const bool Compressed = Rest[0] == 1;
    std::size_t At = 2;
    // Skips two NUL-ended fields, either of which may be empty. At stays at most Size, so the
    // search keeps within the chunk: after the two compression bytes, "en", NUL, NUL takes At from
    // 2 to 5 to 6.
    for (int Field = 0; Field < 2; ++Field) {
        const void* const Nul = std::memchr(Rest + At, 0, Size - At);
        if (!Nul)
            return Broken("its header has no end");
        At = std::size_t(static_cast<const char*>(Nul) - Rest) + 1;
    }
    if (!Compressed) {
        Text.assign(Rest + At, Size - At < Limit + 1 ? Size - At : Limit + 1);
        return true;
    }
    if (!Inflate(Rest + At, Size - At, Limit, Text))
        return Broken("its compressed text is broken");
    return true;
}

} // namespace

TPngFigureText ReadPngFigureText(const std::string& Bytes, std::size_t Limit, const TInflate& Inflate)
{
    TPngFigureText Result;
    const auto Unreadable = [&Result](const std::string& Why) {
        Result.Problem = "not a readable PNG file: " + Why;
        return Result;
    };
    std::size_t At = 8; // the signature
    for (bool First = true;; First = false) {
        // Length, type and CRC take four bytes each, so 12 is the smallest chunk. The subtraction
        // is unsigned and relies on At being no greater than the size.
        if (Bytes.size() - At < 12)
            return Unreadable("the file ends early");
        const std::uint32_t Length = BigEndian(Bytes, At);
        if (Length > 0x7FFFFFFFu)
            return Unreadable("a chunk's length is out of range");
        // Compared by subtraction from what is left, which the test for 12 bytes keeps from
        // wrapping.
        if (Length > Bytes.size() - At - 12)
            return Unreadable("the file ends early");
        const std::string Type = Bytes.substr(At + 4, 4);
        for (const char C : Type)
            if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')))
                return Unreadable("a chunk's type is not four letters");
        if (First && Type != "IHDR")
            return Unreadable("the header chunk does not come first");
        if (Type == "IEND")
            return Result;
        const char* const Data = Bytes.data() + At + 8;
        const bool Text = Type == "tEXt" || Type == "zTXt" || Type == "iTXt";
        const std::size_t KeywordLength = std::strlen(PngFigureKeyword);
        // Length above the keyword's puts the NUL at Data[KeywordLength] inside the chunk. The NUL
        // test turns away longer keywords that merely begin the same.
        if (Text && Length > KeywordLength && std::memcmp(Data, PngFigureKeyword, KeywordLength) == 0
            && Data[KeywordLength] == 0) {
            // A PNG chunk's CRC covers its type and data but not its length field, hence the start
            // at At + 4 and the 4 added to Length.
            const std::string_view Typed = std::string_view(Bytes).substr(At + 4, std::size_t(Length) + 4);
            if (PngCrc(Typed) != BigEndian(Bytes, At + 8 + Length)) {
                Result.Problem = "this PNG file's Kivotel figure description is damaged (its chunk fails its CRC)";
                return Result;
            }
            std::string Found, Problem;
            if (!ChunkText(Type, Data + KeywordLength + 1, Length - KeywordLength - 1, Limit, Inflate, Found,
                           Problem)) {
                Result.Problem = "this PNG file's Kivotel figure description is damaged (" + Problem + ")";
                return Result;
            }
            Result.Text = std::move(Found);
            return Result;
        }
        // Moves to the next chunk's length field: a 13-byte IHDR at 8 leads to 33.
        At += 12 + std::size_t(Length);
    }
}
