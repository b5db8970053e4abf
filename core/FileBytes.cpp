/*
 * Reads a whole file into memory through the POSIX descriptor calls, up to a limit. The open
 * descriptor is examined, not the name, so the size and type checked belong to the file then read.
 * A failed system call is reported in the result, with Bytes left empty.
 */
#include "FileBytes.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileBytes ReadFileBytes(const std::string& FileName, std::uintmax_t Limit)
{
    TFileBytes Result;
    const int File = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (File < 0) {
        Result.Problem = TFileProblem::CannotRead;
        Result.Error = errno;
        return Result;
    }
    // Kept apart from errno, which the close below may overwrite before the result is filled in.
    int Error = 0;
    struct stat Info;
    if (::fstat(File, &Info) != 0) {
        Error = errno;
    } else if (S_ISDIR(Info.st_mode)) {
        Result.Problem = TFileProblem::Directory;
        Error = EISDIR;
    } else if (S_ISREG(Info.st_mode) && std::uintmax_t(Info.st_size) > Limit) {
        ::close(File);
        Result.Problem = TFileProblem::TooLarge;
        return Result;
    }
    // One byte more than the limit tells a file too large to take in full,
    // which one that is not a plain file, or still growing, may be.
    while (Error == 0 && Result.Bytes.size() <= Limit) {
        // With a Limit of 10, a 10-byte file ends at a second read that returns 0; a longer pipe
        // ends the loop once 11 or more bytes are in.
        char Buffer[65536];
        const ssize_t Got = ::read(File, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            Error = errno;
        else if (Got == 0)
            break;
        else
            Result.Bytes.append(Buffer, std::size_t(Got));
    }
    ::close(File);
    if (Error != 0) {
        // A directory has already set its own Problem, which is kept.
        if (Result.Problem == TFileProblem::None)
            Result.Problem = TFileProblem::CannotRead;
        Result.Error = Error;
        Result.Bytes.clear();
    } else if (Result.Bytes.size() > Limit) {
        Result.Problem = TFileProblem::TooLarge;
        Result.Bytes.clear();
    }
    return Result;
}
