/*
 * Carries texts in and out of PNG files: libpng is given them as chunks when a picture is written,
 * and a walk over the file's bytes finds the one under PngFigureKeyword again without decoding a
 * pixel. The first text chunk with that keyword ends the walk: its CRC is checked, then ChunkText
 * picks the encoding and has Inflate unpack it where needed. Limit is handed down all the way, and
 * a longer text comes back cut, not refused.
 */
#include "PngText.h"

#include "Utf8.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

const char* const PngFigureKeyword = "kivotel";

void SetPngTexts(png_struct_def* Png, png_info_def* Info, const std::vector<TPngText>& Texts)
{
    if (Texts.empty())
        return;
    std::vector<png_text> Chunks(Texts.size());
    for (std::size_t I = 0; I < Texts.size(); ++I) {
        Chunks[I].compression = PNG_ITXT_COMPRESSION_zTXt;
        // The entries point into the strings of Texts, which must stay unchanged until
        // png_set_text returns; the casts only suit libpng's non-const fields.
        Chunks[I].key = const_cast<char*>(Texts[I].Keyword.c_str());
        Chunks[I].text = const_cast<char*>(Texts[I].Text.c_str());
        Chunks[I].itxt_length = Texts[I].Text.size();
    }
    png_set_text(Png, Info, Chunks.data(), int(Chunks.size())); // libpng copies them
}

namespace {

std::uint32_t BigEndian(const std::string& Bytes, std::size_t At)
{
    // Through unsigned char first, as a negative char would spread its sign over the higher bytes.
    // Bytes 0, 0, 1, 2 give 258.
    return std::uint32_t(static_cast<unsigned char>(Bytes[At])) << 24
           | std::uint32_t(static_cast<unsigned char>(Bytes[At + 1])) << 16
           | std::uint32_t(static_cast<unsigned char>(Bytes[At + 2])) << 8
           | std::uint32_t(static_cast<unsigned char>(Bytes[At + 3]));
}

// A zlib stream inflated to at most Limit + 1 bytes; false when it is not
// one (or ends early).
bool Inflate(const char* Data, std::size_t Size, std::size_t Limit, std::string& Out)
{
    z_stream Stream{};
    if (inflateInit(&Stream) != Z_OK)
        return false;
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
    Stream.avail_in = uInt(Size);
    int Status = Z_OK;
    char Buffer[65536];
    // Room for the most that is kept, made once: the pages are taken as
    // they are written, and the text is never copied to grow.
    Out.reserve(Limit + sizeof Buffer + 1);
    while (Status == Z_OK && Out.size() <= Limit) {
        Stream.next_out = reinterpret_cast<Bytef*>(Buffer);
        Stream.avail_out = sizeof Buffer;
        Status = inflate(&Stream, Z_NO_FLUSH);
        // A round starts with at most Limit bytes and adds at most 65536, so this stays inside the
        // reserve.
        Out.append(Buffer, sizeof Buffer - Stream.avail_out);
        if (Status == Z_BUF_ERROR && Stream.avail_in == 0)
            break; // the stream ends early
    }
    inflateEnd(&Stream);
    // Over Limit counts as success though the stream's end may not be reached; the one byte too
    // many lets the caller see the cut.
    if (Out.size() > Limit) {
        Out.resize(Limit + 1);
        return true;
    }
    return Status == Z_STREAM_END;
}

// The text of a tEXt, zTXt or iTXt chunk's data after its keyword's NUL
// (at Rest); false with Problem when it is broken.
bool ChunkText(const std::string& Type, const char* Rest, std::size_t Size, std::size_t Limit,
               std::string& Text, std::string& Problem)
{
    const auto Broken = [&Problem](const char* What) {
        Problem = What;
        return false;
    };
    if (Type == "tEXt") {
        // Cut before the conversion, so the UTF-8 can be longer than Limit + 1: a byte from 0x80
        // up takes two.
        Text = Latin1ToUtf8(Rest, Size < Limit + 1 ? Size : Limit + 1);
        return true;
    }
    if (Type == "zTXt") {
        if (Size < 1 || Rest[0] != 0)
            return Broken("its compression method is unknown");
        std::string Latin1;
        if (!Inflate(Rest + 1, Size - 1, Limit, Latin1))
            return Broken("its compressed text is broken");
        // ASCII is the same in Latin-1 and UTF-8, so such a text is moved instead of converted.
        const bool Ascii = std::all_of(Latin1.begin(), Latin1.end(), [](char C) { return (C & 0x80) == 0; });
        Text = Ascii ? std::move(Latin1) : Latin1ToUtf8(Latin1.data(), Latin1.size());
        return true;
    }
    // iTXt: compression flag and method, language tag, translated keyword.
    if (Size < 2 || (Rest[0] != 0 && Rest[0] != 1) || (Rest[0] == 1 && Rest[1] != 0))
        return Broken("its compression is unknown");
    const bool Compressed = Rest[0] == 1;
    std::size_t At = 2;
    // Steps over two fields, each ended by a NUL. When both are empty, At goes from 2 to 3 to 4,
    // where the text starts.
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

TPngFigureText ReadPngFigureText(const std::string& Bytes, std::size_t Limit)
{
    TPngFigureText Result;
    const auto Unreadable = [&Result](const std::string& Why) {
        Result.Problem = "not a readable PNG file: " + Why;
        return Result;
    };
    std::size_t At = 8; // the signature
    for (bool First = true;; First = false) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. A 13-byte IHDR
        // at 8 puts the next chunk at 33.
        if (Bytes.size() - At < 12)
            return Unreadable("the file ends early");
        const std::uint32_t Length = BigEndian(Bytes, At);
        if (Length > 0x7FFFFFFFu)
            return Unreadable("a chunk's length is out of range");
        if (Length > Bytes.size() - At - 12)
            return Unreadable("the file ends early");
        const std::string Type = Bytes.substr(At + 4, 4);
        for (const char C : Type)
            if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')))
                return Unreadable("a chunk's type is not four letters");
        if (First && Type != "IHDR")
            return Unreadable("the header chunk does not come first");
        // The end came with no such text, which is no fault: Problem is not set.
        if (Type == "IEND")
            return Result;
        const char* const Data = Bytes.data() + At + 8;
        const bool Text = Type == "tEXt" || Type == "zTXt" || Type == "iTXt";
        const std::size_t KeywordLength = std::strlen(PngFigureKeyword);
        // Length must exceed the keyword's so that the NUL is still inside the data; testing for
        // the NUL keeps out longer keywords that begin the same.
        if (Text && Length > KeywordLength && std::memcmp(Data, PngFigureKeyword, KeywordLength) == 0
            && Data[KeywordLength] == 0) {
            // A PNG chunk's CRC covers its type and data but not its length, hence At + 4 and
            // Length + 4. Chunks passed over are not checked.
            const uLong Crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(Bytes.data() + At + 4),
                                    uInt(Length + 4));
            if (Crc != BigEndian(Bytes, At + 8 + Length)) {
                Result.Problem = "this PNG file's Kivotel figure description is damaged (its chunk fails its CRC)";
                return Result;
            }
            std::string Found, Problem;
            if (!ChunkText(Type, Data + KeywordLength + 1, Length - KeywordLength - 1, Limit, Found, Problem)) {
                Result.Problem = "this PNG file's Kivotel figure description is damaged (" + Problem + ")";
                return Result;
            }
            Result.Text = std::move(Found);
            return Result;
        }
        At += 12 + std::size_t(Length);
    }
}
