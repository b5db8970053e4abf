// Reading a file whole, up to a size limit.
#pragma once

#include <cstdint>
#include <string>

enum class TFileProblem {
    None,
    CannotRead, // opening, examining or reading failed; Error holds errno
    Directory,  // the name is a directory; Error holds EISDIR
    NotRegular, // a pipe, a device, a socket: not read at all
    TooLarge,   // more than the limit
};

struct TFileBytes {
    std::string Bytes;                      // the whole file when Problem is None
    TFileProblem Problem = TFileProblem::None;
    int Error = 0;                          // errno for CannotRead, EISDIR for Directory
};

// The bytes of FileName when there are at most Limit of them. Only a
// regular file is read: a pipe or a device is refused unread (it might never
// end, or never start), and so is a file whose size is larger than the
// limit. A file still growing is read to one byte more than the limit, which
// tells a file too large to take in full. Interrupted reads are repeated.
TFileBytes ReadFileBytes(const std::string& FileName, std::uintmax_t Limit);

// The same from a descriptor already open (standard input), whatever it
// is: read to its end, or to one byte more than the limit.
TFileBytes ReadDescriptorBytes(int File, std::uintmax_t Limit);

// What went wrong, for a message after "cannot read: ": the system's reason
// ("No such file or directory", "Is a directory") or "not a regular file".
std::string FileProblemText(const TFileBytes& File);
