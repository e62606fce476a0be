// pack_folder on real folders: which files become members, their layout,
// and the refusals that leave an existing archive as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "archive_bytes.h"
#include "folder_packing.h"
#include "scratch.h"

namespace testing_support {

namespace {

using enum base::Failure;

// A failure as a negative number, so that one column of a table holds a
// count or the kind of a failure.
constexpr long code_of(base::Failure kind) { return -1 - long(kind); }

// The count, or the failure's kind and its words in `error`.
long pack(const ScratchDir& dir, std::optional<std::string_view> pattern = std::nullopt, std::string* error = nullptr,
          const std::string& archive = "a.dat") {
  base::Result<host::WorkFolder> in = host::WorkFolder::open((dir / "in").string());
  // 99 is no count that these tests expect, and failures are negative, so a folder that cannot be
  // opened shows up as a mismatch.
  if (!in) return 99;
  base::Result<std::size_t> result = pack_folder((dir / archive).string(), *in, pattern);
  if (result) return long(*result);
  // Set only on failure; after a success the caller's string is as it was.
  if (error) *error = result.error().message();
  // Starting from -1 keeps a kind of value 0 apart from a count of 0 files.
  return code_of(result.error().kind);
}

}  // namespace

// Of the six entries made in the folder, the subfolder and the symbolic link are left out. The dot
// file and the empty file are packed.
TEST(PackFolder, PacksOrdinaryFilesSortedByTheirUpperCasedNames) {
  ScratchDir dir;
  dir.write("in/wall.txt", "wall");
  dir.write("in/Bristol.trk", "track");
  dir.write("in/.hidden", "dot");
  dir.write("in/empty", "");
  dir.write("in/sub/inner.txt", "not packed");
  std::filesystem::create_symlink("wall.txt", dir / "in/link.txt");
  dir.write("a.dat", "old archive, replaced");
  EXPECT_EQ(pack(dir), 4);
  EXPECT_EQ(dir.read("a.dat"),
            packed_archive({{".HIDDEN", "dot"}, {"BRISTOL.TRK", "track"}, {"EMPTY", ""}, {"WALL.TXT", "wall"}}));
  // The whole listing is compared, so a leftover temporary file would fail the test.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.dat", "in"}));
}

// The upper-case pattern must find the lower-case file. The second packing also replaces the
// archive of the first.
TEST(PackFolder, PatternSelectsTheFilesAndEmptyMeansEveryFile) {
  ScratchDir dir;
  dir.write("in/a.trk", "1");
  dir.write("in/b.txt", "2");
  EXPECT_EQ(pack(dir, "*.TRK"), 1);
  EXPECT_EQ(dir.read("a.dat"), packed_archive({{"A.TRK", "1"}}));
  EXPECT_EQ(pack(dir, ""), 2);
  EXPECT_EQ(dir.read("a.dat"), packed_archive({{"A.TRK", "1"}, {"B.TXT", "2"}}));
}

TEST(PackFolder, RefusalsLeaveTheArchiveAsItWas) {
  const struct {
    const char* what;
    void (*fill)(const ScratchDir&);
    long result;
    const char* error;
  } cases[] = {
      {"no file", [](const ScratchDir& d) { d.write("in/sub/x", "x"); }, 0, ""},
      {"name longer than 12 characters",
       [](const ScratchDir& d) {
         d.write("in/a.trk", "1");
         d.write("in/thirteen.txt", "2");  // 12: fits
         // 8 + 1 + 4 = 13 characters, one too many. The message shows the upper-cased name because
         // the listing has already folded it.
         d.write("in/fourteen.text", "3");
       },
       code_of(not_a_name), "file name \"FOURTEEN.TEXT\" is longer than 12 characters"},
      {"more than 2427 files",
       [](const ScratchDir& d) {
         // One file over the limit, and all of them empty, so the count alone causes the refusal.
         for (int i = 0; i < 2428; ++i) d.write("in/" + std::to_string(i), "");
       },
       code_of(too_large), "more than 2427 files to pack"},
      {"past 4 GiB - 1 bytes",
       [](const ScratchDir& d) {
         // With a 2-byte count and 27 bytes per entry, the big file alone would give 2 + 27 +
         // 4,294,967,266 = 4,294,967,295 bytes, exactly the limit. This file's entry and its
         // single byte take it 28 past.
         d.write("in/small", "1");
         d.write("in/big", "");
         // Sparse: 4 GiB - 30 bytes on record, no space on disk.
         ASSERT_EQ(truncate((d / "in/big").c_str(), 0xFFFFFFFFll - 29), 0);
       },
       code_of(too_large), "the archive would pass 4 GiB - 1 bytes"},
      {"a file of 4 GiB, which 32 bits would take for 0",
       [](const ScratchDir& d) {
         d.write("in/small", "1");
         d.write("in/big", "");
         // Cut to 32 bits, the sizes would add up to a harmless 57 bytes: 56 of directory and 1 of
         // data.
         ASSERT_EQ(truncate((d / "in/big").c_str(), 0x100000000ll), 0);
       },
       code_of(too_large), "the archive would pass 4 GiB - 1 bytes"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so no files carry over from the one before.
    ScratchDir dir;
    c.fill(dir);
    dir.write("a.dat", "old");
    std::string error;
    // With no file to pack the result is a count of 0, not a failure, so `error` stays empty and
    // the old archive is still kept.
    EXPECT_EQ(pack(dir, std::nullopt, &error), c.result) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(dir.read("a.dat"), "old") << c.what;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.dat", "in"})) << c.what;
  }
}

TEST(PackFolder, ArchiveThatCannotBeCreated) {
  ScratchDir dir;
  dir.write("in/a.trk", "1");
  std::string error;
  // The listing and the layout succeed; it is the archive's own folder that is absent, and it is
  // not created.
  EXPECT_EQ(pack(dir, std::nullopt, &error, "missing/a.dat"), code_of(cannot_write));
  EXPECT_TRUE(error.starts_with("cannot open folder: ")) << error;
}

}  // namespace testing_support
