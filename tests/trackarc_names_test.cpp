// Trackarc on files named in any script: create stores each name as it is
// (ASCII letters upper-cased, as always), and extract gives the files back
// under the same names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "trackarc_fixtures.h"
#include "unicode_names.h"

namespace {

using namespace trackarc_test;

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
