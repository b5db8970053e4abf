// zlib's deflating and inflating, as the figure formats take them
// (formats/Compression.h): the PDF page's content deflated, a PNG's
// compressed description inflated.
#pragma once

#include <cstddef>
#include <string>

// Bytes deflated at zlib's fastest level: for a PDF page's content a third
// larger than at its default, in under a third of the time (1.4 against
// 4.9 ms for the 800 triangles of a shaded surface). std::bad_alloc when
// zlib has no memory for it.
std::string ZlibDeflate(const std::string& Bytes);

// A zlib stream inflated to at most Limit + 1 bytes; false when it is not
// one (or ends early).
bool ZlibInflate(const char* Data, std::size_t Size, std::size_t Limit, std::string& Out);
