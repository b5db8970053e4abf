// Reading a file whole, up to a size limit.
#pragma once

#include <cstdint>
#include <string>

enum class TFileProblem {
    None,
    CannotRead, // opening, examining or reading failed; Error holds errno
    Directory,  // the name is a directory; Error holds EISDIR
    TooLarge,   // more than the limit
};

struct TFileBytes {
    std::string Bytes;                      // the whole file when Problem is None
    TFileProblem Problem = TFileProblem::None;
    int Error = 0;                          // errno for CannotRead, EISDIR for Directory
};

// The bytes of FileName when there are at most Limit of them. A plain file
// whose size is larger is refused before it is read; anything else (a pipe,
// a device, a file still growing) is read to one byte more than the limit,
// which tells a file too large to take in full. Interrupted reads are
// repeated.
TFileBytes ReadFileBytes(const std::string& FileName, std::uintmax_t Limit);
