// Arcsplice end to end when a large merge is killed with SIGKILL part-way:
// the destination is byte for byte the old archive or the completely
// merged one, whatever the moment. The moments are found by watching the
// scratch folder, not by sleeping, so a slow machine only moves them.
// POSIX only: it kills the program with a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "arcsplice_fixtures.h"

namespace {

using namespace arcsplice_test;
using testing_support::Member;
using testing_support::RunningProgram;
using testing_support::ScratchDir;

namespace fs = std::filesystem;

constexpr int kMembers = 200;  // in each archive
constexpr std::size_t kMemberSize = 60000;

// Bytes that differ from member to member and from place to place, so a
// member out of place or torn shows.
std::string member_bytes(std::uint32_t seed) {
  std::string bytes(kMemberSize, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = char(state >> 24);
  }
  return bytes;
}

// B000.BIN ... or A000.BIN ..., and a WALL.TXT in both.
std::vector<Member> track_members(char letter) {
  std::vector<Member> members;
  for (int k = 0; k < kMembers - 1; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%03d.BIN", letter, k);
    members.push_back({name, member_bytes(std::uint32_t(letter) * 1000 + std::uint32_t(k))});
  }
  members.push_back({"WALL.TXT", member_bytes(std::uint32_t(letter))});
  return members;
}

// The entries of the scratch folder besides the two archives and the
// temporary folder, and the files of those that are folders: a
// replacement of the destination while it is written, in a private folder
// of its own.
std::vector<fs::path> other_files(const ScratchDir& dir) {
  static const std::set<std::string> known{"atlanta.dat", "BRISTOL.DAT", "dir2"};
  std::vector<fs::path> others;
  std::error_code ignored;
  for (auto it = fs::directory_iterator(dir.path(), ignored); it != fs::directory_iterator(); it.increment(ignored)) {
    if (known.contains(it->path().filename().string())) continue;
    others.push_back(it->path());
    for (auto in = fs::directory_iterator(it->path(), ignored); in != fs::directory_iterator(); in.increment(ignored))
      others.push_back(in->path());
  }
  return others;
}

std::size_t files_in(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code ignored;
  for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

std::uintmax_t size_of(const fs::path& path) {
  std::error_code ignored;
  const std::uintmax_t size = fs::file_size(path, ignored);
  return ignored ? 0 : size;
}

// Whether one of the files holds at least this many bytes.
bool one_holds(const std::vector<fs::path>& files, std::uintmax_t bytes) {
  return std::any_of(files.begin(), files.end(), [bytes](const fs::path& file) { return size_of(file) >= bytes; });
}

}  // namespace

TEST(ArcspliceCrash, KilledMergeLeavesTheDestinationOldOrCompletelyMerged) {
  const std::vector<Member> bristol_members = track_members('B');
  std::vector<Member> atlanta_members = track_members('A');
  const std::string bristol = packed_archive(bristol_members);
  const std::string atlanta = packed_archive(atlanta_members);
  // Listed by name: A..., B..., then the source's WALL.TXT.
  std::vector<Member> merged_members = atlanta_members;
  merged_members.insert(merged_members.end() - 1, bristol_members.begin(), bristol_members.end() - 1);
  const std::string merged = packed_archive(merged_members);

  // Past the old archive's size, so only new bytes can get there.
  const std::uintmax_t three_quarters = merged.size() * 3 / 4;
  ASSERT_GT(three_quarters, bristol.size());
  const struct {
    const char* when;  // the merge is killed as soon as this shows on disk
    std::function<bool(const ScratchDir&)> reached;
  } moments[] = {
      {"the temporary folder appears", [](const ScratchDir& dir) { return dir.exists("dir2"); }},
      {"the destination is half unpacked",
       [](const ScratchDir& dir) { return files_in(dir / "dir2") >= kMembers / 2; }},
      {"the source is half unpacked",
       [](const ScratchDir& dir) { return files_in(dir / "dir2") >= kMembers + kMembers / 2; }},
      {"the new archive is begun",
       [&](const ScratchDir& dir) {
         return !other_files(dir).empty() || size_of(dir / "BRISTOL.DAT") != bristol.size();
       }},
      {"the new archive holds three quarters of its bytes, over the destination or beside it",
       [&](const ScratchDir& dir) {
         std::vector<fs::path> candidates = other_files(dir);
         candidates.push_back(dir / "BRISTOL.DAT");
         return one_holds(candidates, three_quarters);
       }},
      {"a new archive beside the destination holds all its bytes",
       [&](const ScratchDir& dir) { return one_holds(other_files(dir), merged.size()); }},
      {"the destination has been replaced",
       [&](const ScratchDir& dir) { return size_of(dir / "BRISTOL.DAT") == merged.size(); }},
      {"never: the merge completes", [](const ScratchDir&) { return false; }},
  };

  // A moment is tried again, a few times, when the merge got past it
  // before the kill reached it (a loaded machine): a kill that came too
  // late proves nothing.
  constexpr int kTries = 5;
  int killed_part_way = 0;
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.when);
    for (int attempt = 0; attempt < kTries; ++attempt) {
      ScratchDir dir;
      dir.write("atlanta.dat", atlanta);
      dir.write("BRISTOL.DAT", bristol);
      RunningProgram merge(arcsplice_program(), {"atlanta.dat", "BRISTOL.DAT"}, dir.path(), {"TMP"});
      while (!merge.ended())
        if (moment.reached(dir)) {
          merge.kill();
          break;
        }
      const int status = merge.wait().status;
      const bool killed = status == 128 + SIGKILL;
      if (killed) {
        const std::string destination = dir.read("BRISTOL.DAT");
        EXPECT_TRUE(destination == bristol || destination == merged) << "the destination is neither old nor merged";
      } else {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(dir.read("BRISTOL.DAT"), merged);
      }
      EXPECT_EQ(dir.read("atlanta.dat"), atlanta);
      // What a kill may leave behind: the temporary folder and the hidden
      // replacement in its private folder; the scratch folder goes with
      // them.
      for (const fs::path& other : other_files(dir))
        EXPECT_TRUE(other.lexically_relative(dir.path()).begin()->string().starts_with(".")) << other;
      if (killed) {
        ++killed_part_way;
        break;
      }
    }
  }
  // The first four moments come long before the end on any machine: the
  // merge still writes and syncs the whole new archive after them.
  EXPECT_GE(killed_part_way, 4);
}
