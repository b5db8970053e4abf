// The CRC-32 of PNG's chunks (ISO 3309, as zlib's crc32 and libpng compute
// it), for the figure formats that write and check PNG chunks without zlib.
#pragma once

#include <cstdint>
#include <string_view>

// The CRC of Bytes: for a chunk, its type and data.
std::uint32_t PngCrc(std::string_view Bytes);
