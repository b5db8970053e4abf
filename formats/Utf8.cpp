/*
 * Converts between code points, Latin-1, UTF-8 and UTF-16. PutUtf8 encodes one code point without
 * checking it, and Latin1ToUtf8 calls it for each byte, since a Latin-1 byte is its own code
 * point. Utf8ToUtf16 decodes by itself and replaces malformed bytes instead of failing.
 */
#include "Utf8.h"

// The caller must rule out surrogates and values above 0x10FFFF.
void PutUtf8(std::string& Out, std::uint32_t Code)
{
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        Out += char(0xC0 | Code >> 6);
        Out += char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        // The lead byte takes the top bits and each later byte six more: U+20AC becomes E2 82 AC.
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
    std::size_t Size = Length; // a byte for each character, two beyond ASCII
    // The comparison counts as 1 or 0, so Size is the exact length of the result.
    for (std::size_t I = 0; I < Length; ++I)
        Size += static_cast<unsigned char>(Text[I]) >= 0x80;
    Out.reserve(Size);
    for (std::size_t I = 0; I < Length; ++I)
        PutUtf8(Out, static_cast<unsigned char>(Text[I]));
    return Out;
}

std::u16string Utf8ToUtf16(const std::string& Text)
{
    std::u16string Out;
    const std::size_t Size = Text.size();
    for (std::size_t I = 0; I < Size;) {
        const unsigned char Lead = static_cast<unsigned char>(Text[I]);
        // The sequence's length and the code point's least value in that length.
        const std::size_t Length = Lead < 0x80 ? 1 : Lead >= 0xC2 && Lead < 0xE0 ? 2 : Lead >= 0xE0 && Lead < 0xF0 ? 3
                                                 : Lead >= 0xF0 && Lead < 0xF5 ? 4 : 0;
        // Masks off the lead byte's length bits. For Length 0 the value is meaningless, but the
        // test below refuses it anyway.
        std::uint32_t Code = Length == 1 ? Lead : Length == 2 ? Lead & 0x1F : Length == 3 ? Lead & 0x0F : Lead & 0x07;
        std::size_t Taken = 1;
        // Stops at the end of the text or at the first byte that does not continue the sequence,
        // leaving Taken short of Length.
        while (Taken < Length && I + Taken < Size && (static_cast<unsigned char>(Text[I + Taken]) & 0xC0) == 0x80)
            Code = Code << 6 | (static_cast<unsigned char>(Text[I + Taken++]) & 0x3F);
        // Indexed by Length, to refuse overlong forms: E0 80 80 decodes to 0, below the 0x800 that
        // three bytes must reach.
        static const std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (Length == 0 || Taken < Length || Code < Least[Length] || Code > 0x10FFFF
            || (Code >= 0xD800 && Code <= 0xDFFF)) {
            Out += char16_t(0xFFFD);
            // Moves on by one byte only, so a good character after a broken sequence is kept: E2
            // 82 41 gives U+FFFD twice, then A.
            I += 1;
            continue;
        }
        if (Code >= 0x10000) {
            // Beyond 16 bits a surrogate pair carries ten bits in each half: U+1F600 less 0x10000
            // is 0xF600, which gives D83D DE00.
            Out += char16_t(0xD800 + ((Code - 0x10000) >> 10));
            Out += char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF));
        } else {
            Out += char16_t(Code);
        }
        I += Length;
    }
    return Out;
}
