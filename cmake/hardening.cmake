# Included after project(): the compiler's and the linker's hardening for
# every program and library of the build, and the optimisation level a
# packager chose winning over the build type's.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# The sanitizer and fuzzer builds instrument the code their own way (and
# AddressSanitizer replaces the very functions fortification checks).
if(SANITIZERS OR THREAD_SANITIZER OR BUILD_FUZZERS)
  set(hardening_default OFF)
else()
  set(hardening_default ON)
endif()
option(HARDENING "Build with stack protection, fortified functions, PIE and full RELRO" ${hardening_default})

# An -O in CMAKE_CXX_FLAGS (where CXXFLAGS lands) is the packager's choice:
# the build type's own -O, which would come after it on the command line,
# is dropped.
if(CMAKE_CXX_FLAGS MATCHES "(^| )-O")
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL DEBUG)
    string(REGEX REPLACE "(^| )-O[^ ]*" "" flags "${CMAKE_CXX_FLAGS_${config}}")
    set(CMAKE_CXX_FLAGS_${config} "${flags}")
  endforeach()
endif()

# A flag for the compiler, or the linker, when this one takes it.
function(add_hardening_flag flag)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endfunction()
function(add_hardening_link_flag flag)
  string(MAKE_C_IDENTIFIER "HAVE_LINK${flag}" known)
  check_linker_flag(CXX ${flag} ${known})
  if(${known})
    add_link_options(${flag})
  endif()
endfunction()

if(HARDENING)
  if(WIN32)
    # PE programs: address space layout randomisation and no execution of
    # data pages, asked for explicitly whatever the linker's default; the
    # 64-bit address space in full where the target has one.
    add_hardening_link_flag(-Wl,--dynamicbase)
    add_hardening_link_flag(-Wl,--nxcompat)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      add_hardening_link_flag(-Wl,--high-entropy-va)
    endif()
    # mingw's stack protector lives in libssp, which the flag links in.
    set(CMAKE_REQUIRED_LINK_OPTIONS -fstack-protector-strong)
    add_hardening_flag(-fstack-protector-strong)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(HAVE_fstack_protector_strong)
      add_link_options(-fstack-protector-strong)
    endif()
  else()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    check_pie_supported(LANGUAGES CXX)
    add_hardening_flag(-fstack-protector-strong)
    add_hardening_flag(-fstack-clash-protection)
    # Control-flow protection: CET on x86, branch protection on arm64.
    add_hardening_flag(-fcf-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
      add_hardening_flag(-mbranch-protection=standard)
    endif()
    add_hardening_link_flag(-Wl,-z,relro)
    add_hardening_link_flag(-Wl,-z,now)

    # Fortified string and memory functions, at the highest level this
    # compiler and C library give (3 checks sizes known only at run time).
    # They need the optimiser, so not in a Debug build, and a packager's own
    # -D_FORTIFY_SOURCE stays as it is.
    if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
      set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
      check_cxx_source_compiles([[
        #include <cstring>
        #if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
        #error fortify level 3 not available
        #endif
        int main() {}]] HAVE_FORTIFY_SOURCE_3)
      unset(CMAKE_REQUIRED_FLAGS)
      if(HAVE_FORTIFY_SOURCE_3)
        set(fortify_level 3)
      else()
        set(fortify_level 2)
      endif()
      add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify_level}>")
    endif()
  endif()
endif()
