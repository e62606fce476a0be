// Where this build put each program. Each end-to-end test program gets the
// path of its own program from a one-line source file the build generates
// (tests/CMakeLists.txt), so that the tests' own objects name no build
// folder and compile alike in every build that shares a compiler cache.
#pragma once

namespace built_programs {

extern const char* const lapledger;
extern const char* const arcsplice;
extern const char* const trackarc;

}  // namespace built_programs
