# Cross build of the Windows executable with Debian's MinGW-w64 compiler
# (package g++-mingw-w64-x86-64):
#
#   cmake --preset windows && cmake --build build-windows
#
# The -win32 thread model of the compiler: the program runs on one thread and
# uses no C++ threading, so the POSIX-thread emulation of the -posix variant
# (libwinpthread) would add a library and nothing else. Everything is linked
# statically, so the single viraxial.exe runs on a bare Windows machine with
# only the system's own DLLs (kernel32, msvcrt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIRAXIAL_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${VIRAXIAL_MINGW_PREFIX}-g++-win32 ${VIRAXIAL_MINGW_PREFIX}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VIRAXIAL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VIRAXIAL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic in double and single precision, never x87 (the top-level
# CMakeLists adds -msse2 -mfpmath=sse for x86_64 and -ffp-contract=off for
# every build).
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
