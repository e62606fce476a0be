# Shared by the toolchain files of the Linux cross builds (aarch64, s390x):
# Debian's cross compiler for CROSS_TRIPLE, its libraries in
# /usr/CROSS_TRIPLE, and qemu-user to run what is built there, so that
# ctest runs the tests of such a build as it runs the native ones:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 && ctest --test-dir build-arm64
# The end-to-end tests and the install test start the programs
# themselves, which the kernel hands to qemu through binfmt_misc (Debian's
# qemu-user-binfmt); that qemu finds the target's libraries where
# QEMU_LD_PREFIX says, or else in /etc/qemu-binfmt/<machine>, a link to
# /usr/CROSS_TRIPLE (.ci/run registers the handlers and makes the links).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} ${QEMU_OPTIONS} -L /usr/${CROSS_TRIPLE})
