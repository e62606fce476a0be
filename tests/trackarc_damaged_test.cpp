// Trackarc end to end on archives that do not hold what their directory
// claims, and on files that are no archive at all: no command writes a
// byte the file does not hold, each tells what is missing, and the
// archive stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "trackarc_fixtures.h"
#include "windows_under_wine.h"

namespace {

using namespace trackarc_test;

constexpr const char* kNoArchive = "not a track archive: the file ends inside its directory";

struct DamagedInput {
  const char* what;
  std::string archive;  // a.dat
  // extract -C out: its status, the first of the lines it tells (after
  // "trackarc: a.dat: ") and how many there are, and the files it writes.
  int extract_status;
  std::string extract_told;
  std::size_t extract_lines;
  std::map<std::string, std::string> extracted;
  // list and info: the directory's entries as far as they can be read,
  // and the one line told after them.
  std::size_t listed_entries;
  std::string listed_told;
  // add, remove and rename refuse it, and diff, with these words.
  std::string refused;
  std::string diff_told;
};

// A directory cut short, as list, info and diff tell it.
const std::string kListCutShort =
    "the file ends inside its list of members (it needs 83 bytes for them, the file has 58): it is cut short, or no "
    "archive at all";

std::vector<DamagedInput> damaged_inputs() {
  const std::string cut = "member \"SKY.3DO\" is cut short: 1673 bytes of it lie past the end of the file";
  const std::string tiny =
      "member \"TINY.TRK\" is cut short: 2147483648 bytes of it lie past the end of the file";
  const std::string offset = "member \"B.TRK\" is cut short: 4 bytes of it lie past the end of the file";
  const std::string picture = "member \"\\xAAUUUUU\\xFFU\\xFFUU\\xFF\\xFF\" is cut short: 2863268010 bytes of it lie past the end of the file";
  const std::string page =
      "member \"ml>\\n<html><he\" is cut short: 1348031555 bytes of it lie past the end of the file";
  return {
      {"a download cut short inside a member", testing_support::cut_short_download(), 1, cut, 1,
       {{"atlanta.trk", "trk!"}}, 2, cut, cut, cut},
      {"29 bytes claiming 2 GiB", testing_support::tiny_archive_claiming_2_gib(), 1, tiny, 1, {}, 1, tiny, tiny, tiny},
      {"a member that starts past the end", raw_archive(2, {{"A.TRK", 1, 56}, {"B.TRK", 4, 5000}}, "a"), 1, offset, 1,
       {{"a.trk", "a"}}, 2, offset, offset, offset},
      {"a directory cut short", raw_archive(3, {{"A.TRK", 0, 0}, {"B.TRK", 0, 0}}, "xx"), 2, kNoArchive, 1, {}, 2,
       kListCutShort, kNoArchive, kListCutShort},
      // Its first entry, of size 0, lies inside it.
      {"a PCX picture", testing_support::pcx_picture(), 1, picture, 1289, {{"h", ""}}, 1290, picture, picture, picture},
      {"a web page", testing_support::web_page(), 1, page, 8508, {}, 8508, page, page, page},
  };
}

std::size_t lines_in(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

std::string told(const std::string& words) { return "trackarc: a.dat: " + words + "\n"; }

}  // namespace

// Every member the archive holds is written, each one it does not is left
// out and told; into a folder and to standard output alike.
TEST(TrackarcDamaged, ExtractWritesOnlyWhatTheArchiveHolds) {
  for (const DamagedInput& c : damaged_inputs()) {
    ScratchDir dir;
    dir.write("a.dat", c.archive);
    std::filesystem::create_directory(dir / "out");
    const RunResult r = trackarc(dir, {"extract", "a.dat", "-C", "out"});
    EXPECT_EQ(r.status, c.extract_status) << c.what;
    EXPECT_TRUE(r.err.starts_with(told(c.extract_told))) << c.what << ": " << r.err.substr(0, 300);
    EXPECT_EQ(lines_in(r.err), c.extract_lines) << c.what;
    EXPECT_EQ(snapshot(dir / "out"), c.extracted) << c.what;
    EXPECT_EQ(dir.read("a.dat"), c.archive) << c.what;
    // Standard output under Wine is read as lines ending in CR LF.
    if (testing_support::wine::active()) continue;
    const RunResult o = trackarc(dir, {"extract", "-O", "a.dat"});
    EXPECT_EQ(o.status, c.extract_status) << c.what;
    EXPECT_EQ(o.out, c.extracted.empty() ? "" : c.extracted.begin()->second) << c.what;
    // The same members left out, told alike; no name is checked there.
    EXPECT_GT(lines_in(o.err), 0u) << c.what;
    for (std::size_t at = 0, end; (end = o.err.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_NE(r.err.find(o.err.substr(at, end + 1 - at)), std::string::npos) << c.what;
  }
}

TEST(TrackarcDamaged, ListAndInfoShowTheDirectoryAndTellWhatIsMissing) {
  for (const DamagedInput& c : damaged_inputs()) {
    ScratchDir dir;
    dir.write("a.dat", c.archive);
    const RunResult listed = trackarc(dir, {"list", "a.dat"});
    EXPECT_EQ(listed.status, 1) << c.what;
    EXPECT_EQ(lines_in(listed.out), c.listed_entries) << c.what;
    EXPECT_EQ(listed.err, told(c.listed_told)) << c.what;
    const RunResult info = trackarc(dir, {"info", "a.dat"});
    EXPECT_EQ(info.status, 1) << c.what;
    EXPECT_EQ(info.err, told(c.listed_told)) << c.what;
    EXPECT_EQ(dir.read("a.dat"), c.archive) << c.what;
  }
}

// add, remove and rename refuse the archive as they refuse any other they
// cannot take apart, byte for byte as it was; diff cannot compare it.
TEST(TrackarcDamaged, EditsRefuseItAndDiffCannotCompareIt) {
  const std::string whole = packed_archive({{"A.TRK", "a"}});
  for (const DamagedInput& c : damaged_inputs()) {
    ScratchDir dir;
    dir.write("a.dat", c.archive);
    dir.write("whole.dat", whole);
    dir.write("new.txt", "new");
    const auto before = snapshot(dir.path());
    for (const Words& args : {Words{"add", "a.dat", "new.txt"}, Words{"remove", "a.dat", "*.TRK"},
                              Words{"rename", "a.dat", "A.TRK", "C.TRK"}}) {
      const RunResult r = trackarc(dir, args);
      EXPECT_EQ(r.status, 1) << c.what << ": " << args[0];
      EXPECT_EQ(r.out, "") << c.what << ": " << args[0];
      EXPECT_EQ(r.err, told(c.refused)) << c.what << ": " << args[0];
    }
    for (const Words& args : {Words{"diff", "a.dat", "whole.dat"}, Words{"diff", "whole.dat", "a.dat"}}) {
      const RunResult r = trackarc(dir, args);
      EXPECT_EQ(r.status, 2) << c.what << ": " << args[1];
      EXPECT_EQ(r.out, "") << c.what << ": " << args[1];
      EXPECT_EQ(r.err, told(c.diff_told)) << c.what << ": " << args[1];
    }
    EXPECT_EQ(snapshot(dir.path()), before) << c.what;
  }
}
