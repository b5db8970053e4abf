# Hardening builds, each in a build directory of its own (see the Makefile):
#
#   KIVOTEL_SANITIZE  everything built with AddressSanitizer and
#                     UndefinedBehaviorSanitizer, with the two floating-point
#                     checks that "undefined" leaves out: a real converted to
#                     an integer it does not fit, and a division by zero (the
#                     program checks its divisors and raises its own fault).
#                     The first report ends the program with a failure.
#   KIVOTEL_FUZZ      the libFuzzer targets in fuzz/ (clang only); implies the
#                     sanitizers and adds coverage instrumentation to the code
#                     under test.
#
# Floating point stays as in the normal build: -ffp-contract=off and no
# fast-math are requirements of the core target and are not touched here.
option(KIVOTEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KIVOTEL_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(KIVOTEL_SANITIZE OR KIVOTEL_FUZZ)
  if(CMAKE_VERSION VERSION_LESS 3.24)
    message(FATAL_ERROR "The sanitizer builds need CMake 3.24 or later (for WHOLE_ARCHIVE)")
  endif()
  set(KIVOTEL_SANITIZER_FLAGS
    -fsanitize=address,undefined,float-cast-overflow,float-divide-by-zero -fno-sanitize-recover=all)
  add_compile_options(${KIVOTEL_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${KIVOTEL_SANITIZER_FLAGS})

  # The runtimes' default options and the leak suppressions, linked whole
  # into every program that links kivotel_core (kivotel_core is defined after
  # this file is read, hence the deferred call).
  add_library(kivotel_sanitizer_defaults STATIC tools/sanitizers/SanitizerDefaults.cpp)
  target_compile_definitions(kivotel_sanitizer_defaults PRIVATE
    KIVOTEL_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/tools/sanitizers/lsan.supp")
  cmake_language(DEFER CALL target_link_libraries kivotel_core
    INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kivotel_sanitizer_defaults>")
endif()

if(KIVOTEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIVOTEL_FUZZ needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
