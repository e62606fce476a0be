# Shared by the toolchain files of the Linux cross builds (aarch64, s390x):
# Debian's cross compiler for CROSS_TRIPLE, its libraries in
# /usr/CROSS_TRIPLE, and qemu-user to run what is built there, so that
# ctest runs the tests of such a build as it runs the native ones:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 && ctest --test-dir build-arm64
# The end-to-end tests and the install test start the programs
# themselves, which the kernel hands to qemu through binfmt_misc (Debian's
# qemu-user-binfmt), so the programs must find the target's libraries by
# themselves: either installed for the target's architecture (multiarch:
# libstdc++6:arm64 after dpkg --add-architecture arm64), or the cross
# compiler's in /usr/CROSS_TRIPLE, whose loader and library folder the
# programs are then linked to name (as DT_RPATH, which also serves the
# libraries' own dependencies: libstdc++'s libm).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
# Libraries and headers: the cross compiler's, and those of the target's
# architecture that multiarch installs (libarchive-dev:arm64 puts its
# library in /usr/lib/aarch64-linux-gnu, which CMake searches by the
# target's triple, and archive.h in /usr/include, which the cross
# compiler reads too).
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE} /)
# Or the target's packages unpacked into a folder of their own by
# packaging/foreign_libraries.sh, where multiarch cannot install them.
set(TARGET_PACKAGES_ROOT "" CACHE PATH "The target's Debian packages, unpacked by packaging/foreign_libraries.sh")
set(package_libraries)
if(TARGET_PACKAGES_ROOT)
  if(NOT EXISTS ${TARGET_PACKAGES_ROOT}/usr/lib/${CROSS_TRIPLE})
    message(FATAL_ERROR "No libraries in ${TARGET_PACKAGES_ROOT}: run "
                        "packaging/foreign_libraries.sh with the packages the build needs")
  endif()
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TARGET_PACKAGES_ROOT})
  set(package_libraries ${TARGET_PACKAGES_ROOT}/usr/lib/${CROSS_TRIPLE} ${TARGET_PACKAGES_ROOT}/lib/${CROSS_TRIPLE})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run against the target's C library installed by multiarch when its
# loader TARGET_LOADER is there, else against the cross compiler's: never a
# mix of the two, as a loader from one build of the C library with the
# libc.so.6 of another (which the loader's cache would find) hangs
# programs that fork.
# The cross compiler's are named by the programs themselves (their loader
# and library path), not by a qemu prefix: qemu would look every absolute
# path up in the prefix first, and the root a program opens to walk a path
# from would be the prefix's.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} ${QEMU_OPTIONS})
# The unpacked packages' libraries are named the same way, after the cross
# compiler's: the loader looks for them there, and the linker for the
# libraries they need in turn. As they are named so already, CMake takes
# them for the system's own and adds them to no program's RPATH again.
set(library_path ${package_libraries})
set(linker_flags)
if(NOT EXISTS ${TARGET_LOADER})
  set(cross_libraries /usr/${CROSS_TRIPLE}/lib)
  get_filename_component(loader_name ${TARGET_LOADER} NAME)
  list(PREPEND library_path ${cross_libraries})
  list(APPEND linker_flags -Wl,--dynamic-linker=${cross_libraries}/${loader_name})
endif()
if(library_path)
  list(APPEND CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES ${package_libraries})
  list(JOIN library_path ":" library_path)
  list(APPEND linker_flags -Wl,-rpath,${library_path} -Wl,--disable-new-dtags)
endif()
list(JOIN linker_flags " " CMAKE_EXE_LINKER_FLAGS_INIT)
