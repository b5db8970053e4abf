// Code points as UTF-8, for the readers of the descriptions that picture
// files carry in other encodings (Latin-1, XML references, UTF-16), and as
// UTF-16 for the writer of PDF text strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Appends Code as UTF-8.
void PutUtf8(std::string& Out, std::uint32_t Code);

// Latin-1 text as UTF-8.
std::string Latin1ToUtf8(const char* Text, std::size_t Length);

// UTF-8 text as UTF-16 code units, for the writers of text in UTF-16 (a PDF
// file's text strings). A byte that does not belong to a well-formed
// sequence (one of its shortest form, of a code point that is no surrogate
// and at most U+10FFFF) stands for U+FFFD.
std::u16string Utf8ToUtf16(const std::string& Text);
