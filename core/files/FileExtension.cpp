/*
 * Finds a file name's extension by searching backwards for its last dot and slash.
 */
#include "core/files/FileExtension.h"

std::string FileExtension(const std::string& FileName)
{
    const std::size_t Dot = FileName.find_last_of('.');
    const std::size_t Slash = FileName.find_last_of('/');
    // A dot before the last slash belongs to a folder.
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return {};
    std::string Extension = FileName.substr(Dot + 1);
    for (char& C : Extension)
        if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    return Extension;
}
