# The Windows build's libarchive, as the target LibArchive::LibArchive that
# the Linux builds get from Debian's libarchive-dev: built here, as a
# static library, from Debian's source package (unpacked by
# packaging/libarchive_source.sh into LIBARCHIVE_SOURCE_DIR), with
# deflate from Debian's static zlib for mingw-w64 (libz-mingw-w64-dev),
# so that the programs stay one file each with no DLL beside them.
#
# libarchive's own CMake build runs apart (ExternalProject), so that its
# options, install rules and flags stay out of this build, with its
# tests, its programs, the shared library and every optional library
# left out: only libarchive_static.a is built. Under make it shares this
# build's jobs (make's jobserver); under another generator it takes one
# job, the others compiling the programs meanwhile.
set(LIBARCHIVE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build-libarchive/source" CACHE PATH
    "Debian's libarchive source, unpacked by packaging/libarchive_source.sh")
if(NOT EXISTS "${LIBARCHIVE_SOURCE_DIR}/libarchive/archive.h")
  message(FATAL_ERROR "No libarchive source in ${LIBARCHIVE_SOURCE_DIR}: run packaging/libarchive_source.sh "
                      "(or give its folder in LIBARCHIVE_SOURCE_DIR)")
endif()

# The static zlib, not its import library libz.dll.a, which would need
# zlib1.dll beside the programs.
find_library(MINGW_STATIC_ZLIB NAMES libz.a REQUIRED)
find_path(MINGW_ZLIB_INCLUDE_DIR zlib.h REQUIRED)

include(ExternalProject)
set(libarchive_build_dir ${PROJECT_BINARY_DIR}/libarchive)
set(libarchive_library ${libarchive_build_dir}/libarchive/libarchive_static.a)
# Debian's source as it is: its warnings are not this project's to fix.
set(libarchive_c_flags -w)
if(HAVE_fstack_protector_strong)
  list(APPEND libarchive_c_flags -fstack-protector-strong)
endif()
list(JOIN libarchive_c_flags " " libarchive_c_flags)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(libarchive_make "$(MAKE)")
else()
  set(libarchive_make make)
endif()
set(libarchive_disabled TEST TAR CPIO CAT INSTALL WERROR OPENSSL MBEDTLS NETTLE CNG LIBB2 LZ4 LZO LZMA ZSTD
    BZip2 LIBXML2 EXPAT PCREPOSIX LIBGCC ICONV ACL XATTR)
list(TRANSFORM libarchive_disabled REPLACE "(.+)" "-DENABLE_\\1=OFF")
ExternalProject_Add(libarchive_static
  SOURCE_DIR ${LIBARCHIVE_SOURCE_DIR}
  BINARY_DIR ${libarchive_build_dir}
  CMAKE_GENERATOR "Unix Makefiles"
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_FLAGS=${libarchive_c_flags}
    -DWINDOWS_VERSION=WIN7
    -DPOSIX_REGEX_LIB=NONE
    -DENABLE_ZLIB=ON
    -DZLIB_LIBRARY=${MINGW_STATIC_ZLIB}
    -DZLIB_INCLUDE_DIR=${MINGW_ZLIB_INCLUDE_DIR}
    ${libarchive_disabled}
  BUILD_COMMAND ${libarchive_make} archive_static
  BUILD_BYPRODUCTS ${libarchive_library}
  INSTALL_COMMAND "")

# Users include <archive.h> and <archive_entry.h>, as from libarchive-dev:
# the two public headers alone, not the library's private ones beside them.
set(libarchive_include_dir ${libarchive_build_dir}/include)
file(COPY ${LIBARCHIVE_SOURCE_DIR}/libarchive/archive.h ${LIBARCHIVE_SOURCE_DIR}/libarchive/archive_entry.h
     DESTINATION ${libarchive_include_dir})

add_library(LibArchive::LibArchive STATIC IMPORTED GLOBAL)
set_target_properties(LibArchive::LibArchive PROPERTIES
  IMPORTED_LOCATION ${libarchive_library}
  INTERFACE_INCLUDE_DIRECTORIES ${libarchive_include_dir}
  # Without it, archive.h declares the functions as imported from a DLL.
  INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
  INTERFACE_LINK_LIBRARIES ${MINGW_STATIC_ZLIB})
add_dependencies(LibArchive::LibArchive libarchive_static)
