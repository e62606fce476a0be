# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686),
# once libarchive's Debian source is unpacked (cmake/libarchive_windows.cmake):
#   sh packaging/libarchive_source.sh
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DBUILD_TESTING=OFF
#   cmake --build build-windows
# gives lapledger.exe and arcsplice.exe, each one file that runs on a bare
# 32-bit or 64-bit Windows 7 or later.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The -posix variant: GCC 12's -win32 one has no std::thread or std::mutex.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
# The programs' manifest and version resource (packaging/windows/).
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every digit as on Linux: arithmetic in SSE2 registers, not in x87 ones
# whose extended precision would round twice, and numbers printed by
# mingw's C99 stdio rather than the system runtime's printf, which rounds
# exact ties otherwise.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=1")
# No runtime DLL to ship: libgcc, libstdc++ and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
