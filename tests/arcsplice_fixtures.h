// What Arcsplice's end-to-end tests share: running the built program with
// TMP unset unless a test sets it, and the two tracks of the merge table.
#pragma once

#include <string>
#include <vector>

#include "archive_bytes.h"
#include "built_programs.h"
#include "scratch.h"

namespace arcsplice_test {

using testing_support::Member;
using testing_support::packed_archive;

inline std::string arcsplice_program() { return testing_support::program_path("ARCSPLICE", built_programs::arcsplice); }

inline testing_support::RunResult arcsplice(const testing_support::ScratchDir& dir,
                                            const std::vector<std::string>& args,
                                            const std::vector<std::string>& env = {"TMP"}) {
  return testing_support::run(arcsplice_program(), args, dir.path(), env);
}

// An archive of `count` members of `size` bytes each, their bytes told
// apart by `tag`.
inline std::string big_archive(char tag, int count, std::size_t size) {
  std::vector<Member> members;
  for (int i = 0; i < count; ++i) {
    std::string name(1, tag);
    name += std::to_string(i) + ".TRK";
    members.push_back({name, std::string(size, char(tag + i % 7))});
  }
  return packed_archive(members);
}

// The destination track and the source track, each with a WALL.TXT.
const Member kBristolTrack{"BRISTOL.TRK", "bristol track bytes"};
const Member kBristolWall{"WALL.TXT", "bristol wall"};
const Member kAtlantaTrack{"ATLANTA.TRK", "atlanta track, longer than bristol's"};
const Member kAtlantaWall{"WALL.TXT", "atlanta wall"};
const std::string kBristol = packed_archive({kBristolTrack, kBristolWall});
const std::string kAtlanta = packed_archive({kAtlantaTrack, kAtlantaWall});

}  // namespace arcsplice_test
