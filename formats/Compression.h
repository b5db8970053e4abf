// The inflating and deflating step of the figure files, passed in by whoever
// has zlib (the desktop's render/ZlibCompression.h), so that the figure
// formats need no library of their own: the web page, which has no zlib,
// passes none and writes its figures' streams as they are.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Bytes deflated into a zlib stream; std::bad_alloc when there is no memory
// for it.
using TDeflate = std::function<std::string(const std::string& Bytes)>;

// A zlib stream (Size bytes at Data) inflated into Out to at most Limit + 1
// bytes, which tells a text too long; false when it is not one (or ends
// early).
using TInflate = std::function<bool(const char* Data, std::size_t Size, std::size_t Limit, std::string& Out)>;
