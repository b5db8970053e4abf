// The PNG text chunk that carries a figure's description: written as a
// compressed iTXt chunk before the pixels (by libpng on the desktop,
// render/PngTextChunks.h), with the keyword "kivotel"; read back from a PNG
// file's bytes by walking its chunks, inflated by the function passed in.
#pragma once

#include "Compression.h"

#include <optional>
#include <string>
#include <vector>

// The keyword of the chunk that carries a figure's description.
extern const char* const PngFigureKeyword;

// A text a PNG carries: its keyword (1 to 79 printable Latin-1 characters)
// and its UTF-8 text, in a compressed iTXt chunk before the pixels.
struct TPngText {
    std::string Keyword;
    std::string Text;
};

// What a PNG's chunks say of the description: none, the text of the first
// chunk with Kivotel's keyword (tEXt, zTXt or iTXt; as UTF-8, at most Limit
// bytes and one more, which tells a text too long), or a problem.
struct TPngFigureText {
    std::optional<std::string> Text;
    std::string Problem; // "not a readable PNG file: ...", or that the chunk is damaged
};

// Reads the description from the bytes of a PNG file (its signature
// checked by the caller) in one pass over its chunks: each chunk's length
// is checked against the bytes left before anything is taken from it, and
// only the chunk with Kivotel's keyword is checked against its CRC and
// inflated by Inflate, once, to at most Limit + 1 bytes. Time is linear in
// the bytes; memory at most the text's limit besides them.
TPngFigureText ReadPngFigureText(const std::string& Bytes, std::size_t Limit, const TInflate& Inflate);
