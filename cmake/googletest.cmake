# GoogleTest for the tests (BUILD_TESTING is turned off where there is
# none) and for the Windows build's host tests, the one place it is set
# up: GTest::gtest and GTest::gtest_main. The installed libraries are the
# build machine's, so a cross build (the Windows one too) compiles
# GoogleTest from Debian's sources (libgtest-dev puts them in
# /usr/src/googletest) for its target.
set(GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build with the tests instead of the installed libraries")
if(CMAKE_CROSSCOMPILING AND NOT GTEST_SOURCE_DIR AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(GTEST_SOURCE_DIR /usr/src/googletest)
endif()
if(GTEST_SOURCE_DIR)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # It names its libraries GTest::gtest and GTest::gtest_main itself. Its
  # own code is not ours to keep free of warnings (GCC 12 finds a false
  # -Wrestrict in it at -O3).
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: the tests are skipped (Debian: apt-get install libgtest-dev)")
    set(BUILD_TESTING OFF)
  endif()
endif()
