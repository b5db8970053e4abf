// A test hook, loaded with LD_PRELOAD into a program under test and never
// part of Kivotel: every write to a descriptor beyond the standard three
// takes at most 4 KiB and waits 20 ms first, so that a test can kill the
// program in the middle of writing a file.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" ssize_t write(int File, const void* Data, size_t Size)
{
    using TWrite = ssize_t (*)(int, const void*, size_t);
    static const TWrite Real = reinterpret_cast<TWrite>(dlsym(RTLD_NEXT, "write"));
    if (File > 2) {
        usleep(20000);
        if (Size > 4096)
            Size = 4096;
    }
    return Real(File, Data, Size);
}
