// Patch files: a JSON document holding the sixteen vectors of a patch by
// corner and role, and an optional title.
//
//   {"kivotel": "patch", "version": 1, "title": "...",
//    "corners": {"u0v0": {"point": [x, y, z], "tangent_u": [...],
//                         "tangent_v": [...], "twist": [...]},
//                "u1v0": {...}, "u0v1": {...}, "u1v1": {...}}}
//
// where uAvB is the corner P(A, B). Every key but the title is required and
// no other key is allowed; each vector is three numbers, finite as 64-bit
// reals.
#pragma once

#include "core/geometry/Patch.h"

#include <cstddef>
#include <stdexcept>
#include <string>

struct TPatchDocument {
    TPatch Patch{};
    std::string Title;
};

// A file that cannot be read or written as a patch. The message names the
// file and what is wrong with it: for a syntax error the line and column,
// for a wrong structure the path of the key ("corners.u1v0.tangent_v:
// expected three numbers").
class EPatchFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Patch files larger than this are refused unread.
constexpr std::size_t PatchFileLimit = 1 << 20;

// The patch in Text, which came from the file Name; all or nothing.
TPatchDocument ParsePatch(const std::string& Text, const std::string& Name);
TPatchDocument ReadPatchFile(const std::string& FileName);

// The document as a patch file's text: the layout above, one corner a line,
// every number written so that it reads back to the same bits.
std::string PatchText(const TPatchDocument& Document);

// Writes a temporary file beside FileName and renames it into place, so the
// old file stays whole until the new one is.
void WritePatchFile(const std::string& FileName, const TPatchDocument& Document);
