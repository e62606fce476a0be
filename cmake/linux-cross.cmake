# Shared by the toolchain files of the Linux cross builds (aarch64, s390x):
# Debian's cross compiler for CROSS_TRIPLE, its libraries in
# /usr/CROSS_TRIPLE, and qemu-user to run what is built there, so that
# ctest runs the tests of such a build as it runs the native ones:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 && ctest --test-dir build-arm64
# The end-to-end tests and the install test start the programs
# themselves, which the kernel hands to qemu through binfmt_misc (Debian's
# qemu-user-binfmt), so that qemu must find the target's libraries by
# itself: either installed for the target's architecture (multiarch:
# libstdc++6:arm64 after dpkg --add-architecture arm64), or the cross
# compiler's in /usr/CROSS_TRIPLE, named by QEMU_LD_PREFIX or by a link
# /etc/qemu-binfmt/<machine> (.ci/run registers the handlers and makes the
# link for s390x).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run against the target's C library installed by multiarch when its
# loader TARGET_LOADER is there, else against the cross compiler's: never a
# mix of the two, as a loader from one build of the C library with the
# libc.so.6 of another (which the loader's cache would find) hangs
# programs that fork.
if(EXISTS ${TARGET_LOADER})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} ${QEMU_OPTIONS})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} ${QEMU_OPTIONS} -L /usr/${CROSS_TRIPLE})
endif()
