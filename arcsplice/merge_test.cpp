// merge_archives in this process, on a host platform that lets a test act
// or fail at any one call: a folder swapped for a link right after it was
// made, an interruption or a failure at every step in turn.
#include "arcsplice/merge.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "archive_bytes.h"
#include "hooked_platform.h"
#include "host/interruption.h"
#include "scratch.h"
#include "arcsplice/temp_folder.h"

namespace arcsplice {

using testing_support::HookedPlatform;
using testing_support::packed_archive;
using testing_support::ScratchDir;

namespace {

// A member long enough for the system to copy by itself (more than a
// megabyte), beside short ones that go through the buffer.
const std::string kLongMember(1200000, 'a');
const std::string kDestination = packed_archive({{"BRISTOL.TRK", "bristol"}, {"WALL.TXT", "bristol wall"}});
const std::string kSource = packed_archive({{"ATLANTA.TRK", kLongMember}, {"WALL.TXT", "atlanta wall"}});
const std::string kMerged =
    packed_archive({{"ATLANTA.TRK", kLongMember}, {"BRISTOL.TRK", "bristol"}, {"WALL.TXT", "atlanta wall"}});

// A game folder with both archives, the merge's temporary folder beside them.
class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("TMP");
    dir.write("S.DAT", kSource);
    dir.write("D.DAT", kDestination);
  }
  void TearDown() override { host::clear_interruption(); }

  // What Arcsplice does: the temporary folder made, the merge, the folder gone.
  base::Result<arcsplice::MergeOutcome> merge() {
    return arcsplice::merge({source(), destination(), std::nullopt, std::nullopt}, [](const host::TemporaryFolder&) {});
  }
  std::string source() const { return (dir / "S.DAT").string(); }
  std::string destination() const { return (dir / "D.DAT").string(); }

  ScratchDir dir;
};

}  // namespace

// Another user renames the new dir2 away and puts a link to a victim's
// folder in its place: the merge goes on in the folder it made, packs none
// of the victim's files, deletes none of them, and removes nothing through
// the link.
TEST_F(Merge, FolderSwappedForALinkRightAfterItWasMadeLeadsNowhere) {
  dir.write("victim/X.TRK", "the victim's own");
  HookedPlatform host;
  // Once the new folder is held: the merge goes on in it, wherever it is.
  bool made = false;
  host.after = [&](int, std::string_view call) {
    made = made || call == "make_folder_in";
    if (!made || call != "open_folder_in" || dir.exists("moved")) return;
    std::filesystem::rename(dir / "dir2", dir / "moved");
    std::filesystem::create_directory_symlink(dir / "victim", dir / "dir2");
  };
  ASSERT_TRUE(merge());
  EXPECT_EQ(dir.read("D.DAT"), kMerged);
  EXPECT_EQ(dir.names("victim"), std::vector<std::string>{"X.TRK"});
  EXPECT_EQ(dir.read("victim/X.TRK"), "the victim's own");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "dir2"));
  EXPECT_TRUE(dir.names("moved").empty());
}

// The same swap between the making and the opening: the link is not
// opened as the new folder, the merge stops before anything is written,
// and the link and the victim's folder are left as they are.
TEST_F(Merge, FolderSwappedForALinkBeforeItIsOpenedIsRefused) {
  dir.write("victim/X.TRK", "the victim's own");
  HookedPlatform host;
  host.after = [&](int, std::string_view call) {
    if (call != "make_folder_in" || dir.exists("moved")) return;
    std::filesystem::rename(dir / "dir2", dir / "moved");
    std::filesystem::create_directory_symlink(dir / "victim", dir / "dir2");
  };
  EXPECT_FALSE(merge());
  EXPECT_EQ(dir.read("D.DAT"), kDestination);
  EXPECT_EQ(dir.names("victim"), std::vector<std::string>{"X.TRK"});
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "dir2"));
}

// An interruption noted after any one call: the merge stops at the next
// look at the flag, and whatever it stopped, the temporary folder and any
// half-written replacement are gone and the destination is old or new.
TEST_F(Merge, InterruptedAfterAnyCallLeavesTheDestinationOldOrNewAndNothingBehind) {
  int calls = 0;
  {
    HookedPlatform counting;
    ASSERT_TRUE(merge());
    calls = counting.calls();
  }
  int stopped = 0;
  for (int n = 1; n <= calls; ++n) {
    dir.write("D.DAT", kDestination);
    HookedPlatform host;
    host.after = [&](int call, std::string_view) {
      if (call == n) host::note_interruption(SIGINT);
    };
    base::Result<arcsplice::MergeOutcome> merged = merge();
    stopped += !merged;
    const std::string now = dir.read("D.DAT");
    EXPECT_TRUE(now == kDestination || now == kMerged) << "after call " << n;
    if (!merged) {
      EXPECT_EQ(now, kDestination) << "after call " << n;
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"D.DAT", "S.DAT"})) << "after call " << n;
    host::clear_interruption();
  }
  EXPECT_GT(stopped, calls / 2);
}

// A failure of any one call: the merge is abandoned with the destination as
// it was, or completes; a failure while it cleans up may leave a file, never
// a changed destination.
TEST_F(Merge, AFailureAtAnyCallLeavesTheDestinationOldOrNew) {
  int calls = 0;
  {
    HookedPlatform counting;
    ASSERT_TRUE(merge());
    calls = counting.calls();
  }
  for (int n = 1; n <= calls; ++n) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directory(dir.path());
    dir.write("S.DAT", kSource);
    dir.write("D.DAT", kDestination);
    HookedPlatform host;
    host.fail_call = n;
    base::Result<arcsplice::MergeOutcome> merged = merge();
    const std::string now = dir.read("D.DAT");
    EXPECT_EQ(now, merged ? kMerged : kDestination) << "call " << n << " failing";
  }
}

// The destination's WALL.TXT, which the source's replaces, is never
// written, but it is still read: a read that fails abandons the merge as
// it would abandon the unpacking that wrote it. (It lies far enough into
// the archive that reading the directory does not take it along.)
TEST_F(Merge, AMemberThatIsReplacedIsStillRead) {
  const std::string destination_bytes =
      packed_archive({{"BRISTOL.TRK", std::string(150000, 'b')}, {"WALL.TXT", "bristol wall"}});
  dir.write("D.DAT", destination_bytes);
  HookedPlatform host;
  host.fail_read_at = destination_bytes.find("bristol wall");
  base::Result<arcsplice::MergeOutcome> merged = merge();
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().message(), destination() + ": injected failure: read at " +
                                          std::to_string(*host.fail_read_at));
  EXPECT_TRUE(merged.error().is(base::Failure::cannot_read)) << merged.error().message();
  EXPECT_EQ(dir.read("D.DAT"), destination_bytes);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"D.DAT", "S.DAT"}));
}

// The new destination file is made, and with it the check that the
// destination may be written, before a member's bytes are taken from an
// archive: a merge that cannot write copies nothing first.
TEST_F(Merge, TheNewFileIsMadeBeforeAnyMemberIsCopied) {
  std::vector<std::string> calls;
  HookedPlatform host;
  host.after = [&](int, std::string_view call) { calls.emplace_back(call); };
  ASSERT_TRUE(merge());
  const auto made = std::find(calls.begin(), calls.end(), "create_new_in");
  const auto copied = std::find(calls.begin(), calls.end(), "copy_in_kernel");
  ASSERT_NE(copied, calls.end());
  EXPECT_LT(made, copied);
}

// Where a host copies nothing inside the operating system, the block copy
// moves every byte, members of many blocks included.
TEST_F(Merge, BlockCopyAloneGivesTheSameArchive) {
  HookedPlatform host;
  host.kernel_copies = false;
  ASSERT_TRUE(merge());
  EXPECT_EQ(dir.read("D.DAT"), kMerged);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"D.DAT", "S.DAT"}));
}

}  // namespace arcsplice
