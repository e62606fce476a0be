# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, the
# tests run under qemu-user: see linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLE aarch64-linux-gnu)
set(QEMU qemu-aarch64)
# The programs are built with pointer authentication (branch protection);
# qemu's own quick signing scheme for it, rather than the architecture's
# reference cipher, makes the tests ten times faster under it.
set(QEMU_OPTIONS -cpu max,pauth-impdef=on)
set(TARGET_LOADER /lib/ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
