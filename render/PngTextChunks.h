// The texts a PNG carries (formats/PngText.h), handed to libpng to write as
// compressed iTXt chunks before the pixels.
#pragma once

#include "formats/PngText.h"

#include <vector>

// libpng's write state and header, declared here so that the header needs
// none of libpng's.
struct png_struct_def;
struct png_info_def;

// Has libpng write Texts with the header (before png_write_info); libpng
// copies them.
void SetPngTexts(png_struct_def* Png, png_info_def* Info, const std::vector<TPngText>& Texts);
