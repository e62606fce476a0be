# Cross build for IBM Z Linux (s390x), a big-endian machine, with Debian's
# g++-s390x-linux-gnu, the tests run under qemu-user: see linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
set(QEMU qemu-s390x)
set(TARGET_LOADER /lib/ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
