// A test hook, loaded with LD_PRELOAD into a program under test and never
// part of Kivotel: it appends a line to the file named by KIVOTEL_CALL_LOG
// for each call that makes a written file last or puts it in place, with
// the inode of each file concerned, so that a test can tell what was synced
// before what was renamed:
//   fsync INODE DIR      (DIR 1 for a folder, 0 for a file)
//   link INODE           (a file given a name)
//   rename INODE         (the file renamed into place)
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Log(const char* Call, ino_t Inode, int Folder)
{
    const char* Name = std::getenv("KIVOTEL_CALL_LOG");
    if (!Name)
        return;
    if (FILE* File = std::fopen(Name, "a")) {
        std::fprintf(File, "%s %llu %d\n", Call, static_cast<unsigned long long>(Inode), Folder);
        std::fclose(File);
    }
}

template <typename TFunction>
TFunction Real(const char* Name)
{
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, Name));
}

} // namespace

extern "C" int fsync(int File)
{
    static const auto Next = Real<int (*)(int)>("fsync");
    struct stat Info {};
    if (fstat(File, &Info) == 0)
        Log("fsync", Info.st_ino, S_ISDIR(Info.st_mode) ? 1 : 0);
    return Next(File);
}

extern "C" int linkat(int FromFolder, const char* From, int ToFolder, const char* To, int Flags)
{
    static const auto Next = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int Result = Next(FromFolder, From, ToFolder, To, Flags);
    struct stat Info {};
    if (Result == 0 && fstatat(ToFolder, To, &Info, AT_SYMLINK_NOFOLLOW) == 0)
        Log("link", Info.st_ino, 0);
    return Result;
}

extern "C" int rename(const char* From, const char* To)
{
    static const auto Next = Real<int (*)(const char*, const char*)>("rename");
    struct stat Info {};
    const bool Known = lstat(From, &Info) == 0;
    const int Result = Next(From, To);
    if (Result == 0 && Known)
        Log("rename", Info.st_ino, 0);
    return Result;
}
