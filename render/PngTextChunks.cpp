/*
 * Hands texts to libpng as compressed iTXt entries; these only point into the strings of Texts,
 * which must therefore stay unchanged until png_set_text has returned.
 */
#include "PngTextChunks.h"

#include <png.h>

void SetPngTexts(png_struct_def* Png, png_info_def* Info, const std::vector<TPngText>& Texts)
{
    if (Texts.empty())
        return;
    std::vector<png_text> Chunks(Texts.size());
    for (std::size_t I = 0; I < Texts.size(); ++I) {
        Chunks[I].compression = PNG_ITXT_COMPRESSION_zTXt;
        Chunks[I].key = const_cast<char*>(Texts[I].Keyword.c_str());
        Chunks[I].text = const_cast<char*>(Texts[I].Text.c_str());
        Chunks[I].itxt_length = Texts[I].Text.size();
    }
    png_set_text(Png, Info, Chunks.data(), int(Chunks.size())); // libpng copies them
}
