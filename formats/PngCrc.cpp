/*
 * Computes the CRC a byte at a time through a 256-entry table built on the first call; the
 * register starts as all ones and is inverted at the end, so empty input gives 0.
 */
#include "PngCrc.h"

#include <array>

std::uint32_t PngCrc(std::string_view Bytes)
{
    static const std::array<std::uint32_t, 256> Table = [] {
        std::array<std::uint32_t, 256> T{};
        for (std::uint32_t N = 0; N < 256; ++N) {
            std::uint32_t C = N;
            for (int K = 0; K < 8; ++K)
                C = C & 1 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
            T[N] = C;
        }
        return T;
    }();
    std::uint32_t C = 0xFFFFFFFFu;
    for (const char Byte : Bytes)
        C = Table[(C ^ std::uint8_t(Byte)) & 0xFF] ^ (C >> 8);
    return C ^ 0xFFFFFFFFu;
}
