// The pieces crafted files are made of, for the tests and the benchmark of
// the readers: PNG chunks with their lengths and CRCs, compressed data, a
// piece repeated up to a size, and JSON of a shape no description has.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace Crafted {

inline std::string BigEndian(std::uint32_t Value)
{
    return {char(Value >> 24), char(Value >> 16), char(Value >> 8), char(Value)};
}

// A PNG chunk with its length and CRC (a wrong one when Damaged).
inline std::string Chunk(const std::string& Type, const std::string& Data, bool Damaged = false)
{
    const std::string Body = Type + Data;
    const uLong Crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(Body.data()), uInt(Body.size()));
    return BigEndian(std::uint32_t(Data.size())) + Body + BigEndian(std::uint32_t(Crc ^ (Damaged ? 1 : 0)));
}

// Bytes compressed with zlib at its best.
inline std::string Deflated(const std::string& Bytes)
{
    uLongf Size = compressBound(uLong(Bytes.size()));
    std::string Out(Size, '\0');
    compress2(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(Bytes.data()),
              uLong(Bytes.size()), 9);
    Out.resize(Size);
    return Out;
}

// Piece over and over, to at most Size bytes.
inline std::string Repeated(const std::string& Piece, std::size_t Size)
{
    std::string Out = Piece;
    while (2 * Out.size() <= Size)
        Out += Out;
    while (Out.size() + Piece.size() <= Size)
        Out += Piece;
    return Out;
}

// The start of a PNG of one grey pixel: its signature and header chunk.
inline std::string PngStart()
{
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", BigEndian(1) + BigEndian(1) + std::string("\x08\x00\x00\x00\x00", 5));
}

// A PNG whose Kivotel chunk carries Description, compressed: a few
// kilobytes for megabytes of brackets.
inline std::string PngDescribing(const std::string& Description)
{
    return PngStart() + Chunk("zTXt", std::string("kivotel\0\0", 9) + Deflated(Description)) + Chunk("IEND", "");
}

// An array of empty objects, [{},{},...,{}], of at most Size bytes.
inline std::string EmptyObjects(std::size_t Size)
{
    return "[" + Repeated("{},", Size - 4) + "{}]";
}

// Arrays nested Depth deep: [[[...]]].
inline std::string NestedArrays(std::size_t Depth)
{
    return std::string(Depth, '[') + std::string(Depth, ']');
}

} // namespace Crafted
