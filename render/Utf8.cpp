/*
 * Encodes code points as one to four UTF-8 bytes, Latin-1 text byte by byte.
 */
#include "Utf8.h"

void PutUtf8(std::string& Out, std::uint32_t Code)
{
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        // 0xE9 becomes 0xC3 0xA9: 0xC0 | 3, then 0x80 | 0x29.
        Out += char(0xC0 | Code >> 6);
        Out += char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += char(0xE0 | Code >> 12);
        Out += char(0x80 | (Code >> 6 & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    } else {
        Out += char(0xF0 | Code >> 18);
        Out += char(0x80 | (Code >> 12 & 0x3F));
        Out += char(0x80 | (Code >> 6 & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    }
}

std::string Latin1ToUtf8(const char* Text, std::size_t Length)
{
    std::string Out;
    // Without the unsigned cast, a signed char from 0x80 up would turn into a huge code.
    for (std::size_t I = 0; I < Length; ++I)
        PutUtf8(Out, static_cast<unsigned char>(Text[I]));
    return Out;
}
