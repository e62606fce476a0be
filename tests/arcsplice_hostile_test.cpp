// Arcsplice end to end where another local user, or the system's limits,
// stand in the merge's way: a destination that is another user's link, and
// a temporary folder that cannot be made or opened. Cases that need a
// second user run as root, with the users of two_users.h; elsewhere those
// rows are left out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "arcsplice_fixtures.h"
#include "two_users.h"

namespace fs = std::filesystem;

namespace {

using namespace arcsplice_test;
using namespace testing_support;

const std::string kMerged = packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall});

// A folder with the two archives of the merge table, owned by the user.
void merge_folder(const ScratchDir& dir, uid_t owner) {
  fs::permissions(dir.path(), fs::perms(0755));
  make_file(dir / "atlanta.dat", kAtlanta, owner, 0644);
  make_folder(dir / "tmp", owner, 0755);
  if (owner != geteuid()) {
    ASSERT_EQ(lchown(dir.path().c_str(), owner, owner), 0);
  }
}

}  // namespace

// A destination that is a link owned by another user is not followed: the
// merge is refused with a message and nothing is replaced. A link of the
// running user's own, or of root's, is followed: the file it names is
// replaced and the link stays.
TEST(ArcspliceHostile, DestinationLinkOwnedByAnotherUserIsNotFollowed) {
  for (const LinkCase& c : link_cases()) {
    ScratchDir dir;
    merge_folder(dir, c.runner);
    make_folder(dir / "real", c.runner, 0755);
    make_file(dir / "real/bristol.dat", kBristol, c.runner, 0644);
    ASSERT_EQ(chmod(dir.path().c_str(), c.folder_mode), 0);
    make_link("real/bristol.dat", dir / "BRISTOL.DAT", c.link_owner);
    const std::vector<std::string> before = dir.names();

    const RunResult r = run_as(c.runner, arcsplice_program(), {"atlanta.dat", "BRISTOL.DAT"}, dir.path(), {"TMP"});
    EXPECT_TRUE(fs::is_symlink(dir / "BRISTOL.DAT")) << c.what;
    EXPECT_EQ(dir.names(), before) << c.what;
    if (c.refused) {
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_NE(r.err.find(c.refusal), std::string::npos) << c.what << ": " << r.err;
      EXPECT_EQ(dir.read("real/bristol.dat"), kBristol) << c.what;
    } else {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(dir.read("real/bristol.dat"), kMerged) << c.what;
    }
  }
}

// A source archive reached through a link owned by another user, the
// archive's own name or a folder on the way to it, is not read: the merge
// is refused with a message naming it, and the destination (which others
// may read) gets none of the private archive's members. A link of the
// running user's own, or of root's, is followed.
TEST(ArcspliceHostile, SourceLinkOwnedByAnotherUserIsNotFollowed) {
  const struct {
    const char* source;
    const char* link;
    const char* target;
    std::string refusal;  // the message before the reason
  } ways[] = {
      {"SRC.DAT", "SRC.DAT", "private/atlanta.dat", "arcsplice: SRC.DAT: "},
      {"via/atlanta.dat", "via", "private", "arcsplice: via/atlanta.dat: cannot open: "},
  };
  for (const LinkCase& c : link_cases()) {
    for (const auto& way : ways) {
      ScratchDir dir;
      make_folder(dir / "private", c.runner, 0700);
      make_file(dir / "private/atlanta.dat", kAtlanta, c.runner, 0600);
      make_file(dir / "bristol.dat", kBristol, c.runner, 0644);
      make_folder(dir.path(), c.runner, c.folder_mode);
      make_link(way.target, dir / way.link, c.link_owner);
      const std::vector<std::string> before = dir.names();

      const RunResult r = run_as(c.runner, arcsplice_program(), {way.source, "bristol.dat"}, dir.path(), {"TMP"});
      EXPECT_EQ(dir.names(), before) << c.what << ", " << way.source;
      if (c.refused) {
        EXPECT_EQ(r.status, 1) << c.what << ", " << way.source;
        EXPECT_EQ(r.err, way.refusal + c.refusal + "\n") << c.what;
        EXPECT_EQ(dir.read("bristol.dat"), kBristol) << c.what << ", " << way.source;
      } else {
        EXPECT_EQ(r.status, 0) << c.what << ", " << way.source << ": " << r.err;
        EXPECT_EQ(dir.read("bristol.dat"), kMerged) << c.what << ", " << way.source;
      }
    }
  }
}

// However few files the program may open (ulimit -n 3 leaves it none of its
// own), it leaves no temporary folder behind, and the destination is as it
// was or completely merged.
TEST(ArcspliceHostile, FewFileDescriptorsLeaveNoTemporaryFolder) {
#ifdef PROGRAMS_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
  for (int limit = 3; limit <= 8; ++limit) {
    ScratchDir dir;
    merge_folder(dir, geteuid());
    dir.write("BRISTOL.DAT", kBristol);
    const RunResult r = testing_support::run(
        "/bin/sh", {"-c", "ulimit -n \"$0\" && exec \"$1\" atlanta.dat BRISTOL.DAT", std::to_string(limit),
                    arcsplice_program()},
        dir.path(), {"TMP=" + (dir / "tmp").string()});
    const std::vector<std::string> left = dir.names("tmp");
    EXPECT_TRUE(left.empty()) << "ulimit -n " << limit << ", status " << r.status << ": " << left.size()
                              << " entries left in TMP, the first " << left.front();
    const std::string now = dir.read("BRISTOL.DAT");
    EXPECT_TRUE(now == kBristol || now == kMerged) << "ulimit -n " << limit;
  }
}

// A dangling link named dir2 is a taken name: the merge goes on with dir3
// and leaves the link as it was.
TEST(ArcspliceHostile, DanglingDir2GivesDir3) {
  ScratchDir dir;
  merge_folder(dir, geteuid());
  dir.write("BRISTOL.DAT", kBristol);
  fs::create_symlink("nowhere", dir / "tmp/dir2");
  const RunResult r = arcsplice(dir, {"atlanta.dat", "BRISTOL.DAT"}, {"TMP=" + (dir / "tmp").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, (dir / "tmp/dir3").string());
  EXPECT_EQ(dir.names("tmp"), std::vector<std::string>{"dir2"});
  EXPECT_EQ(fs::read_symlink(dir / "tmp/dir2"), "nowhere");
  EXPECT_FALSE(dir.exists("tmp/nowhere"));
  EXPECT_EQ(dir.read("BRISTOL.DAT"), kMerged);
}

// Under umask 0400 the folder made cannot be opened by an unprivileged
// user: the merge is abandoned with a message, the folder removed, and no
// other number tried.
TEST(ArcspliceHostile, TemporaryFolderThatCannotBeOpenedIsRemoved) {
  const uid_t runner = running_as_root() ? kVictim : geteuid();
  ScratchDir dir;
  merge_folder(dir, runner);
  make_file(dir / "BRISTOL.DAT", kBristol, runner, 0644);
  const RunResult r =
      run_as(runner, "/bin/sh", {"-c", "umask 0400 && exec \"$0\" atlanta.dat BRISTOL.DAT", arcsplice_program()},
             dir.path(), {"TMP=" + (dir / "tmp").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("arcsplice: ")) << r.err;
  const std::vector<std::string> left = dir.names("tmp");
  EXPECT_TRUE(left.empty()) << left.size() << " entries left in TMP, the first " << left.front();
  EXPECT_EQ(dir.read("BRISTOL.DAT"), kBristol);
}

// A destination the user may not replace (a read-only file, a folder the
// user may not write) is refused before anything is copied, and left as
// it was. Root may write anything: as root the merge runs as the victim.
TEST(ArcspliceHostile, DestinationThatMayNotBeWrittenIsRefusedAtOnce) {
  const struct {
    const char* what;
    mode_t file_mode;
    mode_t folder_mode;
    const char* err;  // "" for any message about the destination
  } cases[] = {
      {"read-only file", 0444, 0755, "arcsplice: game/BRISTOL.DAT: it is read-only; not replaced\n"},
      {"folder the user may not write", 0644, 0555, ""},
  };
  const uid_t user = running_as_root() ? kVictim : geteuid();
  for (const auto& c : cases) {
    ScratchDir dir;
    merge_folder(dir, user);
    make_folder(dir / "game", user, 0755);
    make_file(dir / "game/BRISTOL.DAT", kBristol, user, c.file_mode);
    fs::permissions(dir / "game", fs::perms(c.folder_mode));
    const RunResult r = run_as(user, arcsplice_program(), {"atlanta.dat", "game/BRISTOL.DAT"}, dir.path(), {"TMP"});
    fs::permissions(dir / "game", fs::perms(0755));
    EXPECT_EQ(r.status, 1) << c.what;
    // The folder refuses the temporary folder already, the file its replacement.
    EXPECT_TRUE(r.err.starts_with("arcsplice: game/")) << c.what << ": " << r.err;
    if (*c.err) {
      EXPECT_EQ(r.err, c.err) << c.what;
    }
    EXPECT_EQ(dir.read("game/BRISTOL.DAT"), kBristol) << c.what;
    EXPECT_EQ(dir.names("game"), std::vector<std::string>{"BRISTOL.DAT"}) << c.what;
  }
}

// A TMP that is a link of another user's is not followed: the merge is
// refused before anything is made, and the message says why.
TEST(ArcspliceHostile, TmpThroughALinkOfAnotherUserIsRefusedWithItsReason) {
  for (const LinkCase& c : link_cases()) {
    ScratchDir dir;
    merge_folder(dir, c.runner);
    dir.write("BRISTOL.DAT", kBristol);
    ASSERT_EQ(chown((dir / "BRISTOL.DAT").c_str(), c.runner, c.runner), 0);
    make_folder(dir / "realtmp", c.runner, 0700);
    make_link("realtmp", dir / "tmpl", c.link_owner);
    ASSERT_EQ(chmod(dir.path().c_str(), c.folder_mode), 0);
    const RunResult r = run_as(c.runner, arcsplice_program(), {"atlanta.dat", "BRISTOL.DAT"}, dir.path(),
                               {"TMP=" + (dir / "tmpl").string()});
    EXPECT_TRUE(dir.names("realtmp").empty()) << c.what;
    if (c.refused) {
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_EQ(r.err, "arcsplice: " + (dir / "tmpl/dir2").string() +
                           ": cannot create folder: " + c.refusal + "\n")
          << c.what;
      EXPECT_EQ(dir.read("BRISTOL.DAT"), kBristol) << c.what;
    } else {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(dir.read("BRISTOL.DAT"), kMerged) << c.what;
    }
  }
}
