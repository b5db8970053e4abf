/*
 * Loads cairo at run time and fills a table with its function pointers. The first call of
 * CairoLibrary runs Loaded, which returns an empty text on success or the reason for the failure;
 * later calls reuse that result.
 */
#include "CairoLibrary.h"

#include "core/arithmetic/ErrorText.h"
#include "core/files/Figure.h"

#include <dlfcn.h>

#include <string>

namespace {

// The library's soname, the one its package has kept since cairo 1.0.
const char* const CairoSoname = "libcairo.so.2";

std::string Loaded(TCairoLibrary& Library)
{
    // RTLD_NOW binds cairo's own symbols here, so an incomplete installation fails at this point
    // and not in the middle of a drawing.
    void* const Handle = ::dlopen(CairoSoname, RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
        const char* const Why = ::dlerror();
        return std::string("cannot load ") + CairoSoname + ": " + (Why ? PlainText(Why) : "not found");
    }
#define KIVOTEL_CAIRO_RESOLVE(Name)                                                                \
    Library.Name = reinterpret_cast<decltype(Library.Name)>(::dlsym(Handle, #Name));               \
    if (!Library.Name)                                                                             \
        return std::string(CairoSoname) + " has no " #Name;
    KIVOTEL_CAIRO_FUNCTIONS(KIVOTEL_CAIRO_RESOLVE)
#undef KIVOTEL_CAIRO_RESOLVE
    return {};
}

} // namespace

const TCairoLibrary& CairoLibrary()
{
    // Loaded once; the library stays for the rest of the run.
    static TCairoLibrary Library;
    // A failure is kept as well: each later call throws the same message without another attempt.
    static const std::string Problem = Loaded(Library);
    if (!Problem.empty())
        throw EFigureError("cannot draw the figure: " + Problem);
    return Library;
}
