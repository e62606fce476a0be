// What Trackarc's end-to-end tests share: running the built program in a
// scratch folder, and a snapshot of a folder's files to show that a
// refused command changed nothing.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "archive_bytes.h"
#include "built_programs.h"
#include "scratch.h"

namespace trackarc_test {

using testing_support::Member;
using testing_support::packed_archive;
using testing_support::raw_archive;
using testing_support::RawEntry;
using testing_support::RunResult;
using testing_support::ScratchDir;
using Words = std::vector<std::string>;

inline std::string trackarc_program() { return testing_support::program_path("TRACKARC", built_programs::trackarc); }

// A path as Trackarc's messages and lines show it: in the host's form of
// the program under test (testing_support::shown), its backslashes kept.
inline std::string shown(std::string_view path) { return testing_support::shown(path); }

// A run of the program and all it gives: its status and both streams. An
// `err` that does not end a line is a diagnostic whose reason the host
// words (testing_support::is_diagnostic).
struct Outcome {
  Words args;
  int status;
  std::string out;
  std::string err;
};

inline void expect_outcome(const RunResult& r, const Outcome& c) {
  EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << ": " << r.err;
  EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  if (c.err.ends_with('\n') || c.err.empty())
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
  else
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, c.err)) << ::testing::PrintToString(c.args);
}

inline RunResult trackarc(const ScratchDir& dir, const Words& args) {
  return testing_support::run(trackarc_program(), args, dir.path());
}

// Every regular file below the folder, by its path relative to it, with
// its bytes.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).generic_string()] = testing_support::read_file(entry.path());
  return files;
}

}  // namespace trackarc_test
