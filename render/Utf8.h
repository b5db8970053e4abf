// Code points as UTF-8, for the readers of the descriptions that picture
// files carry in other encodings (Latin-1, XML references, UTF-16).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Appends Code as UTF-8.
void PutUtf8(std::string& Out, std::uint32_t Code);

// Latin-1 text as UTF-8.
std::string Latin1ToUtf8(const char* Text, std::size_t Length);
