// unpack_archive on real files: member files, result codes, members the
// archive does not wholly hold and names that match existing files
// without regard to case.
#include <gtest/gtest.h>

#include "archive_bytes.h"
#include "folder_packing.h"
#include "hooked_platform.h"
#include "scratch.h"

namespace testing_support {

namespace {

std::string path_in(const ScratchDir& dir, const std::string& relative) { return (dir / relative).string(); }

using enum base::Failure;

// The kind of a failure as a number below 0, apart from every count.
constexpr long code_of(base::Failure kind) { return -1 - long(kind); }
// The count, or the kind of the failure.
long code_of(const base::Result<std::size_t>& result) { return result ? long(*result) : code_of(result.error().kind); }

long unpack(const ScratchDir& dir, std::optional<std::string_view> filter = std::nullopt,
            std::optional<std::string_view> source_track = std::nullopt,
            std::optional<std::string_view> destination_track = std::nullopt) {
  base::Result<host::WorkFolder> out = host::WorkFolder::open(path_in(dir, "out"));
  if (!out) return 99;
  return code_of(unpack_archive(path_in(dir, "a.dat"), *out, filter, source_track, destination_track));
}

}  // namespace

TEST(UnpackArchive, WritesEveryMemberUnderItsLowerCasedName) {
  ScratchDir dir;
  dir.write("out/keep", "");
  // Members out of order, one of size 0, kind and alt_size of no meaning.
  const std::string body = "WALLatlanta-track";
  dir.write("a.dat", raw_archive(3,
                                 {{"ATLANTA.TRK", 13, 2 + 81 + 4, 9, 77},
                                  {"EMPTY.TXT", 0, 2 + 81 + 4, 5, 5},
                                  {"Wall.Txt", 4, 2 + 81, 0, 0}},
                                 body));
  EXPECT_EQ(unpack(dir), 3);
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{"atlanta.trk", "empty.txt", "keep", "wall.txt"}));
  EXPECT_EQ(dir.read("out/atlanta.trk"), "atlanta-track");
  EXPECT_EQ(dir.read("out/empty.txt"), "");
  EXPECT_EQ(dir.read("out/wall.txt"), "WALL");
}

TEST(UnpackArchive, FilterAndRenameCompareWithoutRegardToCase) {
  ScratchDir dir;
  dir.write("out/.keep", "");
  dir.write("a.dat", packed_archive({{"ATLANTA.TRK", "1"}, {"atlanta.txt", "2"}, {"WALL.TRK", "3"}}));
  EXPECT_EQ(unpack(dir, "TRK", "ATLANTA", "Bristol"), 2);
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{".keep", "Bristol.trk", "wall.trk"}));
}

TEST(UnpackArchive, MemberReplacesAFileOfTheSameNameInAnyCase) {
  ScratchDir dir;
  dir.write("out/Bristol.trk", "old and longer");
  dir.write("a.dat", packed_archive({{"BRISTOL.TRK", "new"}, {"bristol.TRK", "newer"}}));
  EXPECT_EQ(unpack(dir), 2);  // both written and counted; the later one wins
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{"Bristol.trk"}));
  EXPECT_EQ(dir.read("out/Bristol.trk"), "newer");
}

TEST(UnpackArchive, ResultCodes) {
  const struct {
    const char* what;
    std::string archive;  // empty: none
    long result;
    std::vector<std::string> written;
  } cases[] = {
      {"no archive", "", code_of(cannot_open), {}},
      {"entry_count 0", raw_archive(0, {}), 0, {}},
      {"entry_count 32768", raw_archive(32768, {{"A.TRK", 1, 29}}, "a"), 0, {}},
      {"entry_count 65535", raw_archive(65535, {{"A.TRK", 1, 29}}, "a"), 0, {}},
      {"shorter than entry_count", "\x01", code_of(cannot_read), {}},
      // Not a track archive: refused before any member is written.
      {"directory that ends past the end of the file",
       raw_archive(3, {{"A.TRK", 0, 0}, {"B.TRK", 0, 0}}, "xx"),
       code_of(cannot_read),
       {}},
      {"name that climbs out", raw_archive(2, {{"A.TRK", 0, 0}, {"../EVIL", 0, 0}}), code_of(not_a_name), {"a.trk"}},
      {"name with a drive", raw_archive(1, {{"C:EVIL", 0, 0}}), code_of(not_a_name), {}},
      {"empty name", raw_archive(1, {{"", 0, 0}}), code_of(not_a_name), {}},
      // A member the archive does not wholly hold stops it before its file
      // is begun: the members before it stay written.
      {"member that starts past the end", raw_archive(2, {{"A.TRK", 1, 56}, {"GONE.TRK", 5, 1000000}}, "a"),
       code_of(cannot_read), {"a.trk"}},
      {"member that runs past the end across more than one copy block",
       raw_archive(1, {{"LONG.TRK", 200000, 29}}, std::string(70000, 'x')), code_of(cannot_read), {}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (!c.archive.empty()) dir.write("a.dat", c.archive);
    dir.write("out/.keep", "");
    EXPECT_EQ(unpack(dir), c.result) << c.what;
    std::vector<std::string> written = c.written;
    written.insert(written.begin(), ".keep");
    EXPECT_EQ(dir.names("out"), written) << c.what;
    EXPECT_FALSE(dir.exists("evil") || dir.exists("EVIL")) << c.what;
  }
}

TEST(UnpackArchive, BytesLostWhenTheMemberFileIsClosedFailTheUnpacking) {
  // A short member goes into the buffer whole; the write that fails is the
  // one that empties it when the file is closed.
  ScratchDir dir;
  dir.write("a.dat", packed_archive({{"FULL", std::string(100, 'f')}}));
  std::filesystem::create_directory(dir / "out");
  const auto unpack_with = [&](testing_support::HookedPlatform& host, std::optional<int> failing) {
    host.fail_call = failing;
    base::Result<host::WorkFolder> out = host::WorkFolder::open(path_in(dir, "out"));
    return unpack_archive(path_in(dir, "a.dat"), *out, std::nullopt, std::nullopt, std::nullopt);
  };
  std::optional<int> first_write;
  {
    testing_support::HookedPlatform host;
    host.after = [&](int number, std::string_view call) {
      if (call == "write" && !first_write) first_write = number;
    };
    ASSERT_TRUE(unpack_with(host, std::nullopt));
  }
  ASSERT_TRUE(first_write);
  std::filesystem::remove(dir / "out/full");  // the same calls again
  testing_support::HookedPlatform host;
  base::Result<std::size_t> result = unpack_with(host, first_write);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, cannot_write);
  EXPECT_EQ(result.error().what, "cannot write member file " + path_in(dir, "out") + "/full: injected failure");
  EXPECT_FALSE(result.error().reason.empty());
}

}  // namespace testing_support
