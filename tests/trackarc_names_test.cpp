// Trackarc on files named in any script: create stores each name as it is
// (ASCII letters upper-cased, as always), and extract gives the files back
// under the same names; and on the names no file may have, which no
// command makes and every command that reads members refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "refused_names.h"
#include "trackarc_fixtures.h"
#include "unicode_names.h"
#include "windows_under_wine.h"

namespace {

using namespace trackarc_test;
using refused_names::kNames;
using refused_names::RefusedName;
using refused_names::shown_name;

std::string lower(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

}  // namespace

TEST(TrackarcNames, CreateAndExtractKeepTheNames) {
  // Each fits the 12 bytes of a member name in UTF-8; the ASCII letters are
  // in the case extraction gives them.
  const std::vector<Member> files = {
      {"café.txt", "1"}, {"Ātlanta", "2"}, {"atlanta", "3"}, {"ΕΛΛΑΣ", "4"},
      {"東京.trk", "5"}, {"🏁flag.txt", "6"}, {"表.txt", "7"},
  };
  ScratchDir dir;
  for (const Member& file : files) dir.write("src/" + file.name, file.bytes);
  const RunResult created = trackarc(dir, {"create", "t.dat", "src"});
  ASSERT_EQ(created.status, 0) << created.err;
  std::vector<Member> members;
  for (const Member& file : files) {
    std::string name = file.name;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    members.push_back({name, file.bytes});
  }
  // In the packer's order: by the bytes of the names.
  std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
  EXPECT_EQ(dir.read("t.dat"), packed_archive(members));

  std::filesystem::create_directory(dir / "out");
  const RunResult extracted = trackarc(dir, {"extract", "t.dat", "-C", "out"});
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(snapshot(dir / "out"), snapshot(dir / "src"));

  // One member asked for by its name, in another case of its ASCII letters.
  std::filesystem::create_directory(dir / "one");
  const RunResult one = trackarc(dir, {"extract", "t.dat", "-C", "one", "ĀTLANTA"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(dir.names("one"), std::vector<std::string>{"Ātlanta"});
}

// A member of a name no file may have is a flaw to check, is refused as a
// new name by rename, and is left out by extract, the other members still
// written; the archive stays as it was.
TEST(TrackarcNames, MembersNoFileMayBeAreFlawsAndAreRefused) {
  const std::string plain = packed_archive({{"A.TXT", "a"}});
  for (const RefusedName& row : kNames) {
    ScratchDir dir;
    dir.write("t.dat", packed_archive({{"A.TXT", "a"}, {row.name, "refused"}}));
    dir.write("plain.dat", plain);
    std::filesystem::create_directory(dir / "out");
    const auto before = testing_support::snapshot(dir);
    expect_outcome(trackarc(dir, {"check", "t.dat"}),
                   {{"check", row.name}, 1, "t.dat: member 1 \"" + shown_name(row.name) + "\": a name no file can have\nt.dat: 1 problem\n", ""});
    // Rename reads ? and * as wildcards and a last dot as no extension, as
    // DOS's own renaming does.
    const bool pattern = row.name.find_first_of("?*") != std::string::npos || row.name.ends_with('.');
    if (row.typed && !pattern)
      expect_outcome(trackarc(dir, {"rename", "plain.dat", "A.TXT", row.name}),
                     {{"rename", row.name}, 1, "", "trackarc: \"" + row.name + "\" cannot be a member name: it could not be a file\n"});
    EXPECT_EQ(testing_support::snapshot(dir), before) << row.name;
    expect_outcome(trackarc(dir, {"extract", "t.dat", "-C", "out"}),
                   {{"extract", row.name}, 1, "",
                    "trackarc: t.dat: member name \"" + shown_name(lower(row.name)) + "\" cannot be a file\n"});
    EXPECT_EQ(dir.names("out"), std::vector<std::string>{"a.txt"}) << row.name;
  }
}

// A name no file may have is refused for the archive create would write,
// and for each folder -C would make or enter, with the reason, before
// anything is made or read.
TEST(TrackarcNames, NamesNoFileMayHaveAreNeitherArchivesNorFolders) {
  for (const RefusedName& row : kNames) {
    if (!row.typed) continue;
    ScratchDir dir;
    dir.write("t.dat", packed_archive({{"A.TXT", "a"}}));
    dir.write("in/f.txt", "f");
    const auto before = testing_support::snapshot(dir);
    const std::string shown = trackarc_test::shown(row.name);
    expect_outcome(trackarc(dir, {"create", row.name, "in"}),
                   {{"create", row.name}, 1, "", "trackarc: " + shown + ": cannot create: " + row.why + "\n"});
    const std::string folder_refusal = row.why == refused_names::kDevice ? "cannot use as a folder" : "cannot create folder";
    expect_outcome(trackarc(dir, {"extract", "t.dat", "-C", row.name}),
                   {{"-C", row.name}, 2, "", "trackarc: " + shown + ": " + folder_refusal + ": " + row.why + "\n"});
    // Deeper down, the folders before it are not made either.
    const std::string deep = "new/" + row.name + "/deeper";
    expect_outcome(trackarc(dir, {"extract", "t.dat", "-C", deep}),
                   {{"-C", deep}, 2, "", "trackarc: " + trackarc_test::shown(deep) + ": " + folder_refusal + ": " + row.why + "\n"});
    EXPECT_EQ(testing_support::snapshot(dir), before) << row.name;
  }
}

// Where a device's name can be an entry (not on Windows), the entry is no
// folder to extract into and no archive to rewrite: Windows would open the
// device by that name.
TEST(TrackarcNames, AnEntryWithADevicesNameIsNeitherEnteredNorRewritten) {
  if (testing_support::wine::active()) GTEST_SKIP() << "Windows holds no entry of a device's name";
  const std::string device = refused_names::kDevice;
  ScratchDir dir;
  dir.write("t.dat", packed_archive({{"A.TXT", "a"}}));
  dir.write("nul.dat", packed_archive({{"A.TXT", "a"}}));
  dir.write("in/f.txt", "f");
  std::filesystem::create_directory(dir / "con");
  const auto before = testing_support::snapshot(dir);
  const Outcome cases[] = {
      {{"extract", "t.dat", "-C", "con"}, 2, "", "trackarc: con: cannot use as a folder: " + device + "\n"},
      {{"extract", "t.dat", "-C", "con/new"}, 2, "", "trackarc: con/new: cannot use as a folder: " + device + "\n"},
      {{"add", "nul.dat", "in/f.txt"}, 1, "", "trackarc: nul.dat: cannot create: " + device + "\n"},
      {{"create", "nul.dat", "in"}, 1, "", "trackarc: nul.dat: cannot create: " + device + "\n"},
  };
  for (const Outcome& c : cases) expect_outcome(trackarc(dir, c.args), c);
  EXPECT_EQ(testing_support::snapshot(dir), before);
}
