#include "FileWrite.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemReason(int Error)
{
    return std::generic_category().message(Error);
}

// Removes the temporary file unless it has been renamed into place.
class TTemporary {
public:
    std::string Path;
    int File = -1;
    ~TTemporary()
    {
        if (File >= 0)
            ::close(File);
        if (!Path.empty())
            ::unlink(Path.c_str());
    }
};

// The permissions of a new file: those of the file it replaces, or what a
// newly created file would get under the umask.
mode_t NewFileMode(const struct stat* Old)
{
    if (Old)
        return Old->st_mode & 07777;
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

} // namespace

bool WriteAllBytes(int File, const std::string& Bytes, std::string& Reason)
{
    for (std::size_t Done = 0; Done < Bytes.size();) {
        const ssize_t Wrote = ::write(File, Bytes.data() + Done, Bytes.size() - Done);
        if (Wrote < 0 && errno == EINTR)
            continue;
        if (Wrote < 0) {
            Reason = SystemReason(errno);
            return false;
        }
        Done += std::size_t(Wrote);
    }
    return true;
}

bool WriteFileSafely(const std::string& FileName, const std::string& Bytes, std::string& Reason)
{
    const auto Fault = [&Reason](int Error) {
        Reason = SystemReason(Error);
        return false;
    };
    // A link is followed, so that the link stays and its file is replaced.
    std::string Target = FileName;
    struct stat Info;
    if (::lstat(FileName.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode)) {
        if (char* Real = ::realpath(FileName.c_str(), nullptr)) {
            Target = Real;
            std::free(Real);
        }
    }
    // What is there already: a folder is left for the rename to refuse with
    // its own reason; anything else but a regular file is refused here.
    struct stat Old;
    const bool Exists = ::stat(Target.c_str(), &Old) == 0;
    if (Exists && !S_ISREG(Old.st_mode) && !S_ISDIR(Old.st_mode)) {
        Reason = "not a regular file";
        return false;
    }
    const std::size_t Slash = Target.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Target.substr(0, Slash);

    TTemporary Temporary;
    const std::string Template = (Folder == "/" ? "" : Folder) + "/.kivotel-XXXXXX";
    std::vector<char> Name(Template.begin(), Template.end());
    Name.push_back('\0');
    Temporary.File = ::mkostemp(Name.data(), O_CLOEXEC);
    if (Temporary.File < 0)
        return Fault(errno);
    Temporary.Path = Name.data();
    if (::fchmod(Temporary.File, NewFileMode(Exists && S_ISREG(Old.st_mode) ? &Old : nullptr)) != 0)
        return Fault(errno);
    // The replaced file's owner and group where the system allows it (root
    // writing another's file); otherwise the new file is the writer's.
    if (Exists && S_ISREG(Old.st_mode) && ::fchown(Temporary.File, Old.st_uid, Old.st_gid) != 0) {
    }
    if (!WriteAllBytes(Temporary.File, Bytes, Reason))
        return false;
    if (::fsync(Temporary.File) != 0)
        return Fault(errno);
    const int Closed = ::close(Temporary.File);
    Temporary.File = -1;
    if (Closed != 0)
        return Fault(errno);
    if (::rename(Temporary.Path.c_str(), Target.c_str()) != 0)
        return Fault(errno);
    Temporary.Path.clear();

    // The rename itself made lasting; a folder that cannot be synced leaves
    // the file written all the same.
    const int Directory = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Directory >= 0) {
        ::fsync(Directory);
        ::close(Directory);
    }
    return true;
}
