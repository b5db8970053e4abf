// Default options of the sanitizer runtimes, linked into every program of
// the sanitizer build, so that a test, the viewer or a fuzzer behaves the
// same however it is started. Options in ASAN_OPTIONS, UBSAN_OPTIONS or
// LSAN_OPTIONS still override these.
#ifndef KIVOTEL_LSAN_SUPPRESSIONS
#error "KIVOTEL_LSAN_SUPPRESSIONS must name the LeakSanitizer suppression file"
#endif

// Strong definitions: they replace the runtimes' weak empty ones, whether a
// runtime is a shared library (GCC) or linked into the program (clang).
#define KIVOTEL_HOOK extern "C" __attribute__((visibility("default"), used))

KIVOTEL_HOOK const char* __asan_default_options()
{
    return "detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
           ":detect_invalid_pointer_pairs=0:abort_on_error=0:print_summary=1";
}

KIVOTEL_HOOK const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

KIVOTEL_HOOK const char* __lsan_default_options()
{
    return "suppressions=" KIVOTEL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
