#include "core/files/FileBytes.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads File to its end, or to one byte more than Limit, which tells a file
// too large to take in full.
void ReadUpTo(int File, std::uintmax_t Limit, TFileBytes& Result)
{
    int Error = 0;
    while (Result.Bytes.size() <= Limit) {
        char Buffer[65536];
        const ssize_t Got = ::read(File, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0) {
            Error = errno;
            break;
        }
        if (Got == 0)
            break;
        Result.Bytes.append(Buffer, std::size_t(Got));
    }
    if (Error != 0) {
        Result.Problem = TFileProblem::CannotRead;
        Result.Error = Error;
        Result.Bytes.clear();
    } else if (Result.Bytes.size() > Limit) {
        Result.Problem = TFileProblem::TooLarge;
        Result.Bytes.clear();
    }
}

} // namespace

TFileBytes ReadFileBytes(const std::string& FileName, std::uintmax_t Limit)
{
    TFileBytes Result;
    // Opened without waiting: a pipe with no writer would block the open.
    const int File = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (File < 0) {
        Result.Problem = TFileProblem::CannotRead;
        Result.Error = errno;
        return Result;
    }
    struct stat Info;
    if (::fstat(File, &Info) != 0) {
        Result.Problem = TFileProblem::CannotRead;
        Result.Error = errno;
    } else if (S_ISDIR(Info.st_mode)) {
        Result.Problem = TFileProblem::Directory;
        Result.Error = EISDIR;
    } else if (!S_ISREG(Info.st_mode)) {
        Result.Problem = TFileProblem::NotRegular;
    } else if (std::uintmax_t(Info.st_size) > Limit) {
        Result.Problem = TFileProblem::TooLarge;
    } else {
        // Reads of a regular file wait as they should. Room for the bytes
        // the file has is made at once: growing by doubling would hold up to
        // twice them, and three times while a copy is made.
        ::fcntl(File, F_SETFL, ::fcntl(File, F_GETFL) & ~O_NONBLOCK);
        Result.Bytes.reserve(std::size_t(Info.st_size));
        ReadUpTo(File, Limit, Result);
    }
    ::close(File);
    return Result;
}

TFileBytes ReadDescriptorBytes(int File, std::uintmax_t Limit)
{
    TFileBytes Result;
    // A regular file (standard input redirected from one) says how much is
    // left in it; a pipe does not.
    struct stat Info;
    const off_t At = ::lseek(File, 0, SEEK_CUR);
    if (::fstat(File, &Info) == 0 && S_ISREG(Info.st_mode) && At >= 0 && Info.st_size > At
        && std::uintmax_t(Info.st_size - At) <= Limit)
        Result.Bytes.reserve(std::size_t(Info.st_size - At));
    ReadUpTo(File, Limit, Result);
    return Result;
}

std::string FileProblemText(const TFileBytes& File)
{
    if (File.Problem == TFileProblem::NotRegular)
        return "not a regular file";
    return std::generic_category().message(File.Error);
}
