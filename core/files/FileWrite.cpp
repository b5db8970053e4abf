#include "core/files/FileWrite.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <climits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemReason(int Error)
{
    return std::generic_category().message(Error);
}

// The folder part of a path name, as the system resolves it: "." for a bare
// name, "/" for a name in the root.
std::string FolderOf(const std::string& Path)
{
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// The most links followed in a row before the chain counts as a loop, as
// the system counts them (its own limit is 40).
constexpr int LinkLimit = 40;

// Follows FileName's chain of links to the name a file is to be written as:
// the name itself when it is not a link; the name the last link names, which
// need not exist yet, when it is. Returns 0, or the errno that refuses the
// chain: ELOOP for a loop; EACCES for a link in a folder that anyone may
// write to and that has the sticky bit (/tmp), owned neither by the writer
// nor by the folder's owner, which the system's protected_symlinks rule
// refuses to follow too, so that nobody can lead a write to another's file.
int FollowLinks(const std::string& FileName, std::string& Target)
{
    Target = FileName;
    for (int Followed = 0;; ++Followed) {
        struct stat Link;
        if (::lstat(Target.c_str(), &Link) != 0 || !S_ISLNK(Link.st_mode))
            return 0;
        if (Followed == LinkLimit)
            return ELOOP;
        const std::string Folder = FolderOf(Target);
        struct stat Around;
        if (::stat(Folder.c_str(), &Around) == 0 && (Around.st_mode & S_ISVTX) && (Around.st_mode & S_IWOTH)
            && Link.st_uid != ::geteuid() && Link.st_uid != Around.st_uid)
            return EACCES;
        std::string Named(PATH_MAX + 1, '\0');
        const ssize_t Length = ::readlink(Target.c_str(), Named.data(), Named.size());
        if (Length < 0)
            return errno;
        if (std::size_t(Length) == Named.size())
            return ENAMETOOLONG;
        Named.resize(std::size_t(Length));
        Target = Named.front() == '/' ? Named : Folder + "/" + Named;
    }
}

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

// A name for the temporary file in Folder, unlikely to be taken.
std::string TemporaryName(const std::string& Folder)
{
    static std::mt19937_64 Random{std::random_device{}() ^ std::uint64_t(::getpid())};
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string Name = (Folder == "/" ? "" : Folder) + "/.kivotel-";
    for (int Letter = 0; Letter < 6; ++Letter)
        Name += Letters[Random() % (sizeof Letters - 1)];
    return Name;
}

// The file being written: open, and named in its folder only while Path is
// set. Whatever is not handed over by Keep is closed and removed.
class TTemporary {
public:
    int File = -1;
    std::string Path;
    ~TTemporary()
    {
        if (File >= 0)
            ::close(File);
        if (!Path.empty())
            ::unlink(Path.c_str());
    }
};

// Opens the temporary file in Folder: without a name (O_TMPFILE) when
// Unnamed, so that nothing is left behind if the program is killed while it
// writes; otherwise, or where the file system has no unnamed files, a named
// one. Returns 0 or the errno.
int OpenTemporary(const std::string& Folder, mode_t Mode, bool Unnamed, TTemporary& Temporary)
{
#ifdef O_TMPFILE
    if (Unnamed) {
        Temporary.File = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
        if (Temporary.File >= 0)
            return 0;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
#endif
    for (int Try = 0; Try < 100; ++Try) {
        const std::string Name = TemporaryName(Folder);
        Temporary.File = ::open(Name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, Mode);
        if (Temporary.File >= 0) {
            Temporary.Path = Name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Gives an unnamed temporary file a name in Folder, just before the rename
// puts it in place: through /proc, or by the descriptor itself where the
// writer may (root). Returns 0 or the errno; ENOENT when neither way is open
// to this process.
int NameTemporary(const std::string& Folder, TTemporary& Temporary)
{
    if (!Temporary.Path.empty())
        return 0;
    char Descriptor[64];
    std::snprintf(Descriptor, sizeof Descriptor, "/proc/self/fd/%d", Temporary.File);
    for (int Try = 0; Try < 100; ++Try) {
        const std::string Name = TemporaryName(Folder);
        int Linked = ::linkat(AT_FDCWD, Descriptor, AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW);
        if (Linked != 0 && errno == ENOENT)
            Linked = ::linkat(Temporary.File, "", AT_FDCWD, Name.c_str(), AT_EMPTY_PATH);
        if (Linked == 0) {
            Temporary.Path = Name;
            return 0;
        }
        if (errno != EEXIST)
            return errno == EPERM ? ENOENT : errno;
    }
    return EEXIST;
}

// Writes Bytes into a new temporary file in Folder and renames it over
// Target. Returns 0, or not 0 with Reason set: ENOENT when the file could
// not be made or named, with nothing left behind, which a named file may
// still mend.
int WriteAndRename(const std::string& Target, const std::string& Folder, const struct stat* Old, bool Unnamed,
                   const std::string& Bytes, std::string& Reason)
{
    const auto Fault = [&Reason](int Error) {
        Reason = SystemReason(Error);
        return Error;
    };
    TTemporary Temporary;
    const mode_t Mode = NewFileMode(Old);
    if (const int Error = OpenTemporary(Folder, Mode, Unnamed, Temporary))
        return Fault(Error);
    if (::fchmod(Temporary.File, Mode) != 0)
        return Fault(errno);
    // The replaced file's owner and group where the system allows it (root
    // writing another's file); otherwise the new file is the writer's.
    if (Old && ::fchown(Temporary.File, Old->st_uid, Old->st_gid) != 0) {
    }
    if (!WriteAllBytes(Temporary.File, Bytes, Reason))
        return -1;
    if (::fsync(Temporary.File) != 0)
        return Fault(errno);
    if (const int Error = NameTemporary(Folder, Temporary))
        return Fault(Error);
    const int Closed = ::close(Temporary.File);
    Temporary.File = -1;
    if (Closed != 0)
        return Fault(errno);
    if (::rename(Temporary.Path.c_str(), Target.c_str()) != 0)
        return Fault(errno);
    Temporary.Path.clear();
    return 0;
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
    // A file size limit makes write fail with "File too large" rather than
    // end the program with SIGXFSZ, which would leave no message.
    std::signal(SIGXFSZ, SIG_IGN);

    // A link is followed, so that the link stays and its file is replaced or,
    // where the link names nothing yet, made.
    std::string Target;
    if (const int Error = FollowLinks(FileName, Target)) {
        Reason = SystemReason(Error);
        return false;
    }
    // What is there already: a folder is left for the rename to refuse with
    // its own reason; anything else but a regular file is refused here, and
    // so is a file marked read-only or one the writer may not write to, as
    // cp refuses them.
    struct stat Old;
    const bool Exists = ::stat(Target.c_str(), &Old) == 0;
    if (Exists && !S_ISREG(Old.st_mode) && !S_ISDIR(Old.st_mode)) {
        Reason = "not a regular file";
        return false;
    }
    if (Exists && S_ISREG(Old.st_mode)
        && ((Old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)) {
        Reason = SystemReason(EACCES);
        return false;
    }
    const std::string Folder = FolderOf(Target);
    const struct stat* Replaced = Exists && S_ISREG(Old.st_mode) ? &Old : nullptr;
    int Error = WriteAndRename(Target, Folder, Replaced, true, Bytes, Reason);
    if (Error == ENOENT)
        Error = WriteAndRename(Target, Folder, Replaced, false, Bytes, Reason);
    if (Error != 0)
        return false;
    // The rename itself made lasting; a folder that cannot be synced leaves
    // the file written all the same.
    const int Directory = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Directory >= 0) {
        ::fsync(Directory);
        ::close(Directory);
    }
    return true;
}
