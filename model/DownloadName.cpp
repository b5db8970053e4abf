/*
 * Turns a patch's shown name into a file name by cutting one known extension, replacing unsuitable
 * characters and trimming both ends.
 */
#include "DownloadName.h"

#include <cstring>

std::string DownloadName(const std::string& PatchName, const std::string& Extension)
{
    std::string Stem = PatchName;
    for (const char* Known : {".json", ".png", ".svg", ".pdf"}) {
        const std::size_t Length = std::strlen(Known);
        if (Stem.size() >= Length && Stem.compare(Stem.size() - Length, Length, Known) == 0) {
            Stem.resize(Stem.size() - Length);
            // One ending at most is cut: a.png.json becomes a.png.
            break;
        }
    }
    std::string Safe;
    for (const char C : Stem) {
        if (Safe.empty() && (C == '.' || C == ' '))
            continue;
        // Without the cast, UTF-8 bytes above 0x7F would count as control characters where char is
        // signed.
        const bool Refused = static_cast<unsigned char>(C) < 0x20 || C == 0x7F || std::strchr("/\\:*?\"<>|", C);
        Safe += Refused ? '_' : C;
    }
    while (!Safe.empty() && (Safe.back() == ' ' || Safe.back() == '.'))
        Safe.pop_back();
    return (Safe.empty() ? std::string("kivotel") : Safe) + "." + Extension;
}
