#include "ZlibCompression.h"

#include <zlib.h>

#include <new>

std::string ZlibDeflate(const std::string& Bytes)
{
    uLongf Size = compressBound(uLong(Bytes.size()));
    std::string Deflated(Size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&Deflated[0]), &Size, reinterpret_cast<const Bytef*>(Bytes.data()),
                  uLong(Bytes.size()), Z_BEST_SPEED)
        != Z_OK)
        throw std::bad_alloc(); // with room for the bound, zlib fails for want of memory alone
    Deflated.resize(Size);
    return Deflated;
}

bool ZlibInflate(const char* Data, std::size_t Size, std::size_t Limit, std::string& Out)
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
        Out.append(Buffer, sizeof Buffer - Stream.avail_out);
        if (Status == Z_BUF_ERROR && Stream.avail_in == 0)
            break; // the stream ends early
    }
    inflateEnd(&Stream);
    if (Out.size() > Limit) {
        Out.resize(Limit + 1);
        return true;
    }
    return Status == Z_STREAM_END;
}
