// What the fuzz targets share: a failed check ends the run with a message
// (libFuzzer then saves the input). No Qt here: the targets of the core link
// the core alone, and those that need widgets include FuzzWidgets.h too.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void Fail(const std::string& What)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool Holds, const std::string& What)
{
    if (!Holds)
        Fail(What);
}

// Shows a text with its unprintable bytes escaped.
inline std::string Shown(const std::string& Text)
{
    std::string Out;
    for (const unsigned char C : Text) {
        if (C >= 0x20 && C < 0x7F && C != '\\') {
            Out += char(C);
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\x%02x", C);
            Out += Escape;
        }
    }
    return Out;
}
