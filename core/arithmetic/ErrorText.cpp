/*
 * Copies printable ASCII and accepted UTF-8 sequences unchanged and writes every other byte as a
 * four-character hex escape. A sequence is judged whole before any of it is copied.
 */
#include "core/arithmetic/ErrorText.h"

#include <cstddef>
#include <cstdint>

std::string PlainText(const std::string& Bytes)
{
    std::string Out;
    const auto Escape = [&Out](unsigned char C) {
        static const char Hex[] = "0123456789abcdef";
        Out += "\\x";
        Out += Hex[C >> 4];
        Out += Hex[C & 15];
    };
    for (std::size_t I = 0; I < Bytes.size();) {
        const unsigned char C = static_cast<unsigned char>(Bytes[I]);
        if (C < 0x80) {
            if (C < 0x20 || C == 0x7F)
                Escape(C);
            else
                Out += char(C);
            ++I;
            continue;
        }
        // The length of the sequence and the least code point it may encode.
        const std::size_t Length = C >= 0xC2 && C <= 0xDF ? 2 : C >= 0xE0 && C <= 0xEF ? 3
                                   : C >= 0xF0 && C <= 0xF4                          ? 4
                                                                                     : 0;
        const std::uint32_t Least = Length == 2 ? 0x80 : Length == 3 ? 0x800 : 0x10000;
        std::uint32_t Code = Length == 2 ? C & 0x1F : Length == 3 ? C & 0x0F : C & 0x07;
        // The size test guards the loop, so a sequence cut off by the end of the text is refused
        // without reading past it.
        bool Good = Length != 0 && I + Length <= Bytes.size();
        for (std::size_t K = 1; Good && K < Length; ++K) {
            const unsigned char Next = static_cast<unsigned char>(Bytes[I + K]);
            Good = (Next & 0xC0) == 0x80;
            Code = Code << 6 | (Next & 0x3F);
        }
        // C3 A9 decodes to 0xE9 and passes; E0 80 80 decodes to 0, below its least 0x800, and
        // fails as overlong.
        Good = Good && Code >= Least && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF)
               && Code >= 0xA0;
        if (Good) {
            Out.append(Bytes, I, Length);
            I += Length;
        } else {
            // Only the first byte is consumed, and the next is judged afresh: C2 85, a C1 control,
            // becomes \xc2\x85.
            Escape(C);
            ++I;
        }
    }
    return Out;
}
