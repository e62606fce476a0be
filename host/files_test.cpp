// The host layer on real files: names matched without regard to case,
// listings, and the safe replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "host/files.h"
#include "host/folders.h"
#include "dos/text.h"
#include "hooked_platform.h"
#include "scratch.h"

namespace host {

using testing_support::ScratchDir;

namespace {

std::string dos(const ScratchDir& dir, const std::string& relative) { return dir.path().string() + "\\" + relative; }

std::string read_all(const std::string& dos_path) {
  InputFile in;
  if (!in.open(dos_path)) return "<missing>";
  std::string bytes;
  char buffer[4096];
  while (std::size_t got = *in.read(buffer, sizeof buffer)) bytes.append(buffer, got);
  return bytes;
}

WorkFolder open_folder(const ScratchDir& dir) { return std::move(WorkFolder::open(dir.path().string()).value()); }

// Whether anything has the name, looked up as the programs look names up.
bool exists(const std::string& dos_path) {
  base::Result<Location> where = locate(dos_path);
  if (!where) return false;
  base::Result<platform::FileStatus> status = where->status(Links::dont_follow);
  return status && status->kind != platform::Kind::missing;
}

// Bytes that differ from one position to the next over a long stretch.
// Writes the file at the DOS path whole, as every program writes one.
base::Status write_whole(const std::string& dos_path, std::string_view text) {
  ReplacementFile out;
  if (base::Status begun = out.begin(dos_path); !begun) return begun;
  if (base::Status written = dos::write_line(out, text); !written) return written;
  return out.commit();
}

std::string patterned(std::size_t n) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes += char(i * 7 + i / 251);
  return bytes;
}

}  // namespace

TEST(Files, ResolvesEveryComponentWithoutRegardToCase) {
  ScratchDir dir;
  dir.write("TRACKS/ATLANTA/ATLANTA.TXT", "upper");
  dir.write("TRACKS/ATLANTA/atlanta.dat", "lower");
  EXPECT_EQ(read_all(dos(dir, "tracks\\atlanta\\atlanta.txt")), "upper");
  EXPECT_EQ(read_all(dos(dir, "Tracks/Atlanta/ATLANTA.DAT")), "lower");
  EXPECT_TRUE(exists(dos(dir, "tracks\\ATLANTA")));
  EXPECT_FALSE(exists(dos(dir, "tracks\\bristol")));
  base::Result<Location> below_nothing = locate(dos(dir, "tracks\\atlanta\\missing\\x"));
  ASSERT_FALSE(below_nothing);
  EXPECT_TRUE(below_nothing.error().is(base::Failure::missing));
  base::Result<Location> found = locate(dos(dir, "tracks\\atlanta\\atlanta.TXT"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "ATLANTA.TXT");
  EXPECT_EQ(found->shown, dir.path().string() + "/tracks/atlanta/atlanta.TXT");
}

TEST(Files, PrefersTheExactNameThenTheFirstInByteOrder) {
  ScratchDir dir;
  dir.write("a.txt", "exact");
  dir.write("A.TXT", "upper");
  dir.write("A.txt", "mixed");
  EXPECT_EQ(read_all(dos(dir, "a.txt")), "exact");
  EXPECT_EQ(read_all(dos(dir, "a.TXT")), "upper");  // "A.TXT" < "A.txt" < "a.txt"
}

TEST(Files, DotDotAfterAFolderNamedInAnotherCase) {
  ScratchDir dir;
  dir.write("RECORDS.TXT", "game folder");
  dir.write("TRACKS/x", "");
  EXPECT_EQ(read_all(dos(dir, "records.txt")), "game folder");  // the game folder is now read
  EXPECT_EQ(read_all(dos(dir, "tracks\\..\\records.txt")), "game folder");
  EXPECT_EQ(read_all(dos(dir, "tracks\\.\\X")), "");
}

// "link/.." is the folder above the one the link names, not the folder
// that holds the link: what was learnt of one is not used for the other.
TEST(Files, DotDotAfterALinkIsNotTheFolderOfTheLink) {
  ScratchDir dir;
  dir.write("real/sub/x", "");
  dir.write("real/X.TXT", "real");
  dir.write("X.txt", "top");
  std::filesystem::create_directory_symlink("real/sub", dir / "link");
  EXPECT_EQ(read_all(dos(dir, "x.TXT")), "top");  // the top folder is now known
  EXPECT_EQ(read_all(dos(dir, "link\\..\\x.txt")), "real");
}

TEST(Files, CreatingReusesAMatchingName) {
  ScratchDir dir;
  dir.write("RECORDS.CSV", "old");
  ASSERT_TRUE(write_whole(dos(dir, "records.csv"), "new"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"RECORDS.CSV"}));
  EXPECT_EQ(dir.read("RECORDS.CSV"), "new\r\n");
}

TEST(Files, CreateAfterAnEarlierLookupSeesTheNewName) {
  ScratchDir dir;
  dir.write("x", "");
  EXPECT_FALSE(exists(dos(dir, "NEW.TXT")));  // the folder is now indexed
  ASSERT_TRUE(write_whole(dos(dir, "New.txt"), ""));
  ASSERT_TRUE(write_whole(dos(dir, "NEW.TXT"), ""));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"New.txt", "x"}));
}

TEST(Files, RemovalLetsTheNextMatchingNameTakeOver) {
  ScratchDir dir;
  dir.write("A.TXT", "upper");
  dir.write("a.Txt", "mixed");
  EXPECT_EQ(read_all(dos(dir, "a.txt")), "upper");  // the folder is now indexed
  WorkFolder folder = open_folder(dir);
  EXPECT_TRUE(folder.remove("a.txt"));
  EXPECT_EQ(read_all(dos(dir, "a.txt")), "mixed");
  EXPECT_TRUE(folder.remove("A.TXT"));
  EXPECT_FALSE(exists(dos(dir, "a.txt")));
  EXPECT_TRUE(dir.names().empty());
}

TEST(Files, ReplacementKeepsNameAndModeAndIsAllOrNothing) {
  ScratchDir dir;
  dir.write("RECORDS.TXT", "old");
  chmod((dir / "RECORDS.TXT").c_str(), 0640);
  {
    ReplacementFile abandoned;
    ASSERT_TRUE(abandoned.begin(dos(dir, "records.txt")));
    ASSERT_TRUE(abandoned.write("half", 4));
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"RECORDS.TXT"}));
  EXPECT_EQ(dir.read("RECORDS.TXT"), "old");

  ReplacementFile out;
  ASSERT_TRUE(out.begin(dos(dir, "records.txt")));
  ASSERT_TRUE(out.write("new", 3));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"RECORDS.TXT"}));
  EXPECT_EQ(dir.read("RECORDS.TXT"), "new");
  struct stat st;
  ASSERT_EQ(stat((dir / "RECORDS.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Files, InputFileTellsItsSizeWhereverItReads) {
  ScratchDir dir;
  dir.write("t.dat", std::string(70000, 'x'));
  InputFile in;
  ASSERT_TRUE(in.open(dos(dir, "T.DAT")));
  char byte;
  in.seek(69999);
  ASSERT_EQ(*in.read(&byte, 1), 1u);
  EXPECT_EQ(in.size(), 70000u);
}

TEST(Files, InputSeeksAndReadsAnywhere) {
  ScratchDir dir;
  const std::string bytes = patterned(200000);
  dir.write("data", bytes);
  InputFile in;
  ASSERT_TRUE(in.open(dos(dir, "DATA")));
  EXPECT_EQ(in.size(), bytes.size());
  // In the window read last, before it, past it, straddling the end of the
  // file and beyond it, small reads and ones larger than the buffer.
  struct Step {
    std::uint64_t at;
    std::size_t n;
  } steps[] = {{0, 10}, {5, 3}, {65530, 20}, {100, 70000}, {70100, 5}, {199990, 50},
               {150000, 1}, {140000, 9}, {300000, 4}, {0, 200000}, {65536, 65536}};
  for (const Step& step : steps) {
    in.seek(step.at);
    std::string got(step.n, '\0');
    got.resize(*in.read(got.data(), step.n));
    std::string want = step.at < bytes.size() ? bytes.substr(step.at, step.n) : "";
    EXPECT_EQ(got, want) << step.at << "+" << step.n;
  }
}

TEST(Files, CopiesBytesFromAnyPositionAndStopsAtTheEnd) {
  ScratchDir dir;
  const std::string bytes = patterned(150000);
  dir.write("data", bytes);
  InputFile in;
  ASSERT_TRUE(in.open(dos(dir, "data")));
  char probe[8];
  in.seek(100000);
  ASSERT_EQ(*in.read(probe, sizeof probe), sizeof probe);  // the window now starts at 100000
  // Before the window, inside it, past it, and running over the end.
  struct Step {
    std::uint64_t at;
    std::uint64_t n;
  } steps[] = {{10, 70000}, {100004, 100}, {120000, 5}, {149990, 100}, {160000, 7}};
  std::string expected;
  ReplacementFile out;
  ASSERT_TRUE(out.begin(dos(dir, "copy")));
  for (const Step& step : steps) {
    in.seek(step.at);
    base::Result<std::uint64_t> copied = out.copy_from(in, step.n);
    ASSERT_TRUE(copied);
    std::string want = step.at < bytes.size() ? bytes.substr(step.at, step.n) : "";
    EXPECT_EQ(*copied, want.size()) << step.at;
    expected += want;
  }
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(dir.read("copy"), expected);
}

// Replacing a file takes the rights that writing it in place would: a
// read-only file stays as it is. Root writes anything, so as root the
// check runs as an unprivileged user.
TEST(Files, ReplacementLeavesAReadOnlyFileAlone) {
  ScratchDir dir;
  dir.write("DST.DAT", "old");
  chmod((dir / "DST.DAT").c_str(), 0444);
  chmod(dir.path().c_str(), 0777);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    ReplacementFile out;
    base::Status begun = out.begin(dos(dir, "dst.dat"));
    if (begun) _exit(1);
    _exit(begun.error().is(base::Failure::read_only) && begun.error().message() == "it is read-only; not replaced" ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("DST.DAT"), "old");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"DST.DAT"}));
}

TEST(Files, ReplacementThroughALinkReplacesTheFileItNames) {
  ScratchDir dir;
  dir.write("real/records.txt", "old");
  std::filesystem::create_directory(dir / "game");
  std::filesystem::create_symlink("../real/records.txt", dir / "game/records.txt");
  ReplacementFile out;
  ASSERT_TRUE(out.begin(dos(dir, "game\\RECORDS.TXT")));
  ASSERT_TRUE(out.write("new", 3));
  ASSERT_TRUE(out.commit());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "game/records.txt"));
  EXPECT_EQ(dir.read("real/records.txt"), "new");
  EXPECT_EQ(dir.names("real"), (std::vector<std::string>{"records.txt"}));
}

// A backup takes the permissions of the file it backs up, never those of
// the old backup it replaces.
TEST(Files, ReplacementTakesTheGivenPermissionsOverTheTargets) {
  ScratchDir dir;
  dir.write("records.000", "old backup");
  chmod((dir / "records.000").c_str(), 0666);
  ReplacementFile out;
  ASSERT_TRUE(out.begin(dos(dir, "records.000")));
  out.set_permissions(0600);
  ASSERT_TRUE(out.write("secret", 6));
  ASSERT_TRUE(out.commit());
  struct stat st;
  ASSERT_EQ(stat((dir / "records.000").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.read("records.000"), "secret");
}

// The name a replacement was begun for must still lead to the same file
// when it commits: whatever took its place meanwhile is left alone.
TEST(Files, ReplacementRefusesANameThatNowLeadsElsewhere) {
  const struct {
    const char* what;
    void (*change)(const ScratchDir&);
  } cases[] = {
      {"another file", [](const ScratchDir& d) { d.write("swapped", "theirs"); std::filesystem::rename(d / "swapped", d / "target"); }},
      {"a link", [](const ScratchDir& d) { std::filesystem::remove(d / "target"); std::filesystem::create_symlink("elsewhere", d / "target"); }},
      {"gone", [](const ScratchDir& d) { std::filesystem::remove(d / "target"); }},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("target", "old");
    ReplacementFile out;
    ASSERT_TRUE(out.begin(dos(dir, "target")));
    ASSERT_TRUE(out.write("new", 3));
    std::vector<std::string> before = dir.names();
    c.change(dir);
    const std::vector<std::string> changed = dir.names();
    EXPECT_FALSE(out.commit()) << c.what;
    // The new file goes again; what took the name stays.
    EXPECT_EQ(before.size(), 2u) << c.what;
    std::erase(before, "target");
    std::vector<std::string> after = changed;
    std::erase(after, before.front());
    EXPECT_EQ(dir.names(), after) << c.what;
  }
}

// A new file takes its name once complete, and only where nothing has
// taken the name meanwhile: what has is left exactly as it was, and the
// new file goes again.
TEST(Files, NewFileTakesOnlyAFreeName) {
  const struct {
    const char* what;
    void (*take)(const ScratchDir&);
  } cases[] = {
      {"nothing", [](const ScratchDir&) {}},
      {"a file", [](const ScratchDir& d) { d.write("new.txt", "theirs"); }},
      {"a dangling link", [](const ScratchDir& d) { std::filesystem::create_symlink("nowhere", d / "new.txt"); }},
      {"a folder", [](const ScratchDir& d) { std::filesystem::create_directory(d / "new.txt"); }},
  };
  // Each entry of the folder, and what it is.
  const auto state = [](const ScratchDir& dir) {
    std::map<std::string, std::string> entries;
    for (const std::string& name : dir.names()) {
      const std::filesystem::path path = dir / name;
      entries[name] = std::filesystem::is_symlink(path)     ? "link to " + std::filesystem::read_symlink(path).string()
                      : std::filesystem::is_directory(path) ? "<folder>"
                                                            : dir.read(name);
    }
    return entries;
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const WorkFolder folder = open_folder(dir);
    c.take(dir);  // after the look-up that found the name free
    const std::map<std::string, std::string> taken = state(dir);
    ReplacementFile out;
    ASSERT_TRUE(out.begin_new(folder, "new.txt")) << c.what;
    ASSERT_TRUE(out.write("mine", 4)) << c.what;
    const base::Status committed = out.commit();
    if (taken.empty()) {
      EXPECT_TRUE(committed) << c.what;
      EXPECT_EQ(dir.names(), std::vector<std::string>{"new.txt"});
      EXPECT_EQ(dir.read("new.txt"), "mine");
    } else {
      ASSERT_FALSE(committed) << c.what;
      EXPECT_TRUE(committed.error().is(base::Failure::replaced)) << c.what;
      EXPECT_EQ(state(dir), taken) << c.what;
    }
  }
}

// A rewrite's target is the file it opened, reached again by its name (a
// link followed); a file that has taken the name since is refused.
TEST(Files, RewriteTargetsOnlyTheFileItOpened) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    void (*change)(const ScratchDir&);
    bool refused;
  } cases[] = {
      {"unchanged", [](const ScratchDir&) {}, false},
      {"another file", [](const ScratchDir& d) { d.write("swapped", "theirs"); fs::rename(d / "swapped", d / "real"); }, true},
      {"the link led on", [](const ScratchDir& d) { d.write("other", "theirs"); fs::remove(d / "named"); fs::create_symlink("other", d / "named"); }, true},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("real", "old");
    fs::create_symlink("real", dir / "named");
    base::Result<Location> where = locate(dos(dir, "NAMED"));
    ASSERT_TRUE(where) << c.what;
    base::Result<Rewrite> rewrite = open_for_rewrite(std::move(where.value()));
    ASSERT_TRUE(rewrite) << c.what;
    c.change(dir);
    const base::Result<WriteTarget> target = rewrite->target();
    if (c.refused) {
      ASSERT_FALSE(target) << c.what;
      EXPECT_TRUE(target.error().is(base::Failure::replaced)) << c.what;
      EXPECT_EQ(target.error().message(), "it was replaced as it was opened") << c.what;
    } else {
      ASSERT_TRUE(target) << c.what << ": " << target.error().message();
      EXPECT_EQ(target->name, "real") << c.what;
      EXPECT_EQ(target->found.identity, rewrite->file().status().identity) << c.what;
    }
  }
}

// What a replacement may write: a regular file or nothing, through links
// whose owner may be trusted; a link owned by another user is never
// followed (as root: the link is given to another user).
TEST(Files, TargetsForWritingRefuseWhatIsNoFileAndLinksOfOthers) {
  ScratchDir dir;
  dir.write("file", "x");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("fifo", dir / "to-fifo");
  std::filesystem::create_symlink("file", dir / "to-file");
  std::filesystem::create_symlink("nowhere", dir / "dangling");
  std::filesystem::create_symlink("file", dir / "theirs");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(lchown((dir / "theirs").c_str(), 61002, 61002), 0);
  }
  const struct {
    const char* name;
    bool allowed;
    const char* message;
  } cases[] = {
      {"file", true, ""},
      {"new", true, ""},
      {"to-file", true, ""},
      {"folder", false, "cannot replace: not a regular file"},
      {"fifo", false, "cannot replace: not a regular file"},
      {"to-fifo", false, "cannot replace: not a regular file"},
      {"dangling", false, "cannot replace: it is a link to a file that does not exist"},
      {"theirs", !root, "it is a link owned by another user"},
  };
  for (const auto& c : cases) {
    base::Result<Location> where = locate(dos(dir, c.name));
    ASSERT_TRUE(where) << c.name;
    base::Result<WriteTarget> target = target_for_writing(std::move(where.value()));
    EXPECT_EQ(target.ok(), c.allowed) << c.name;
    if (!target) {
      EXPECT_EQ(target.error().message(), c.message) << c.name;
    }
  }
  EXPECT_EQ(dir.read("file"), "x");
}

// Every open follows a link only when it may be trusted, wherever the link
// stands: the name itself, a folder on the way, or inside the text of a
// link that may be trusted. As root, the links named "theirs" are given to
// another user and refused; otherwise they are the user's own and followed.
TEST(Files, OpensFollowNoLinkOfAnotherUserAnywhereOnTheWay) {
  ScratchDir dir;
  dir.write("real/file", "x");
  const std::string absolute = (dir / "theirs-folder/file").string();
  const struct {
    const char* name;
    const char* target;
    bool theirs;
  } links[] = {
      {"mine", "real/file", false},
      {"theirs", "real/file", true},
      {"theirs-folder", "real", true},
      {"mine-to-theirs", "theirs", false},
      {"mine-through-theirs", "theirs-folder/file", false},
      {"mine-absolute-through-theirs", absolute.c_str(), false},
  };
  const bool root = geteuid() == 0;
  for (const auto& link : links) {
    std::filesystem::create_symlink(link.target, dir / link.name);
    if (root && link.theirs) {
      ASSERT_EQ(lchown((dir / link.name).c_str(), 61002, 61002), 0) << link.name;
    }
  }
  const struct {
    const char* path;
    bool refused;
  } cases[] = {
      {"mine", false},
      {"theirs", root},
      {"theirs-folder\\file", root},
      {"mine-to-theirs", root},
      {"mine-through-theirs", root},
      {"mine-absolute-through-theirs", root},
  };
  for (const auto& c : cases) {
    dir.write("real/file", "x");
    InputFile in;
    const base::Status opened = in.open(dos(dir, c.path));
    EXPECT_EQ(opened.ok(), !c.refused) << c.path;
    const base::Status created = write_whole(dos(dir, c.path), "y");
    EXPECT_EQ(created.ok(), !c.refused) << c.path;
    base::Result<Location> where = locate(dos(dir, c.path));
    base::Result<platform::FileStatus> status = where ? where->status(Links::follow) : where.error();
    EXPECT_EQ(status.ok(), !c.refused) << c.path;
    if (c.refused && !opened.ok() && !created.ok() && !status.ok()) {
      for (const base::Error& refusal : {opened.error(), created.error(), status.error()})
        EXPECT_TRUE(refusal.is(base::Failure::foreign_link)) << c.path << ": " << refusal.message();
      EXPECT_EQ(dir.read("real/file"), "x") << c.path;
    }
  }
  base::Result<WorkFolder> through = WorkFolder::open(dos(dir, "theirs-folder"));
  EXPECT_EQ(through.ok(), !root);
}

// A file is read no further than the size it had when it was opened.
TEST(Files, InputEndsAtTheSizeItHadWhenOpened) {
  ScratchDir dir;
  dir.write("growing", "12345");
  InputFile in;
  ASSERT_TRUE(in.open(dos(dir, "growing")));
  dir.write("growing", "1234567890");
  char buffer[64];
  EXPECT_EQ(*in.read(buffer, sizeof buffer), 5u);
  // A pseudo-file that reports no size reads as empty, however much it holds.
  InputFile endless;
  ASSERT_TRUE(endless.open("/proc/self/pagemap"));
  EXPECT_EQ(*endless.read(buffer, sizeof buffer), 0u);
}

TEST(Folders, ListsEveryEntryAndOrdinaryFiles) {
  ScratchDir dir;
  dir.write("t/b.rec", "12345");
  dir.write("t/.hidden", "");
  dir.write("t/A.REC", "1");
  std::filesystem::create_directory(dir / "t/sub.rec");
  std::filesystem::create_symlink("b.rec", dir / "t/link.rec");

  std::vector<std::string> all = *WorkFolder::open(dos(dir, "T"))->entries("*.*");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{".", "..", ".hidden", "A.REC", "b.rec", "link.rec", "sub.rec"}));
  std::vector<std::string> recs = *WorkFolder::open(dos(dir, "t"))->entries("*.REC");
  EXPECT_EQ(recs.size(), 4u);
  EXPECT_TRUE(WorkFolder::open(dos(dir, "none")).error().is(base::Failure::missing));

  // The entries with their own kinds, a link a link, sorted as a DOS
  // listing would be.
  std::vector<ListedEntry> sorted = *WorkFolder::open(dos(dir, "t"))->sorted_entries();
  std::vector<std::pair<std::string, Kind>> kinds;
  for (const ListedEntry& entry : sorted) kinds.emplace_back(entry.name, entry.kind);
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, Kind>>{
                       {".hidden", Kind::regular}, {"A.REC", Kind::regular}, {"b.rec", Kind::regular},
                       {"link.rec", Kind::link}, {"sub.rec", Kind::folder}}));
}

TEST(Folders, TemporaryFolderIsNeverATakenNameAndGoesWithItsFiles) {
  ScratchDir dir;
  dir.write("DIR2", "a file");
  WorkFolder parent = open_folder(dir);
  EXPECT_TRUE(TemporaryFolder::make(parent, "DIR2").absent());
  {
    base::Found<TemporaryFolder> made = TemporaryFolder::make(parent, "dir3");
    ASSERT_TRUE(made.found());
    struct stat st;
    ASSERT_EQ(stat((dir / "dir3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(write_whole(dos(dir, "dir3/wall.txt"), "1"));
    ASSERT_TRUE(write_whole(dos(dir, "dir3/WALL.TXT"), "2"));  // the same file
    EXPECT_EQ(dir.names("dir3"), (std::vector<std::string>{"wall.txt"}));
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"DIR2"}));
}

}  // namespace host

namespace host {

// Another file renamed onto the target's name at any moment of commit()
// is never replaced, removed or hidden: renamed there before the
// replacement takes the name, it stays at the name and the commit fails as
// replaced; after, it replaces the new file as any later rename would. No
// hidden file is left either way. (Where the host has no exchanging
// rename, docs/hosts.md tells the moment left open.)
TEST(Replacement, AFileRenamedOntoTheTargetDuringCommitIsNeverLost) {
  // The replacement begun and written, ready to commit.
  auto begun = [](const ScratchDir& dir, ReplacementFile& out) {
    dir.write("T.DAT", "old");
    ASSERT_TRUE(out.begin(dir.path().string() + "\\T.DAT"));
    ASSERT_TRUE(dos::write_line(out, "new"));
  };
  int calls = 0;
  {
    ScratchDir dir;
    dir.write("a", "");
    dir.write("b", "");
    base::Result<WorkFolder> folder = WorkFolder::open(dir.path().string());
    ASSERT_TRUE(folder);
    if (platform::file_system().exchange_in(folder->folder(), "a", folder->folder(), "b").absent())
      GTEST_SKIP() << "no exchanging rename here: the name is checked just before the rename";
  }
  {
    ScratchDir dir;
    ReplacementFile out;
    begun(dir, out);
    testing_support::HookedPlatform counting;
    ASSERT_TRUE(out.commit());
    calls = counting.calls();
  }
  ASSERT_GT(calls, 3);
  for (int n = 0; n <= calls; ++n) {
    ScratchDir dir;
    ReplacementFile out;
    begun(dir, out);
    bool swapped = false;
    auto swap = [&] {
      dir.write("other", "theirs");
      std::filesystem::rename(dir / "other", dir / "T.DAT");
      swapped = true;
    };
    if (n == 0) swap();  // before commit() begins
    testing_support::HookedPlatform host;
    host.after = [&](int call, std::string_view) {
      if (call == n) swap();
    };
    const base::Status committed = out.commit();
    // Their file, whenever it came, is at the name: never replaced.
    EXPECT_EQ(dir.read("T.DAT"), swapped ? "theirs" : "new\r\n") << "call " << n;
    std::vector<std::string> names = dir.names();
    if (!committed) {
      const std::string told = committed.error().message();
      EXPECT_TRUE(committed.error().is(base::Failure::replaced)) << "call " << n << ": " << told;
      // Renamed there once the names were swapped, it is not the file
      // written: told, and the old file kept in the private folder it
      // names.
      for (const std::string& name : names)
        if (name != "T.DAT") {
          EXPECT_NE(told.find(name + "/T.DAT"), std::string::npos) << "call " << n << ": " << told;
          EXPECT_EQ(dir.read(name + "/T.DAT"), "old") << "call " << n;
        }
      std::erase_if(names, [](const std::string& name) { return name != "T.DAT"; });
    }
    EXPECT_EQ(names, std::vector<std::string>{"T.DAT"}) << "call " << n;
  }
}

}  // namespace host

namespace host {

// A replacement through each kind of name, with each call of the host
// failing in turn, from the resolution of the name to the last call of the
// commit: the file the name leads to is old or new, never anything else,
// and no hidden file is left in either folder.
TEST(Replacement, EveryCallFailingLeavesTheFileOldOrNew) {
  const struct {
    const char* name;  // what is written, in the folder "game"
    const char* file;  // the file it leads to, in the scratch folder
    bool existed;
  } cases[] = {
      {"plain.csv", "game/plain.csv", true},
      {"new.csv", "game/new.csv", false},
      {"near.csv", "game/real.csv", true},        // a link in the same folder
      {"far.csv", "other/real.csv", true},        // a link to another folder
      {"absolute.csv", "other/abs.csv", true},    // a link that begins at the root
      {"chain.csv", "other/real.csv", true},      // a link to a link
  };
  auto set_up = [](const ScratchDir& dir) {
    dir.write("game/plain.csv", "old");
    dir.write("game/real.csv", "old");
    dir.write("other/real.csv", "old");
    dir.write("other/abs.csv", "old");
    std::filesystem::create_symlink("real.csv", dir / "game/near.csv");
    std::filesystem::create_symlink("../other/real.csv", dir / "game/far.csv");
    std::filesystem::create_symlink(dir / "other/abs.csv", dir / "game/absolute.csv");
    std::filesystem::create_symlink("far.csv", dir / "game/chain.csv");
  };
  auto replace = [](const ScratchDir& dir, const char* name) -> base::Status {
    ReplacementFile out;
    if (base::Status begun = out.begin(dir.path().string() + "\\game\\" + name); !begun) return begun;
    if (base::Status written = dos::write_line(out, "new"); !written) return written;
    return out.commit();
  };
  for (const auto& c : cases) {
    int calls = 0;
    std::vector<std::string> names;  // of the calls, in their order
    {
      ScratchDir dir;
      set_up(dir);
      testing_support::HookedPlatform counting;
      counting.after = [&](int, std::string_view call) { names.emplace_back(call); };
      ASSERT_TRUE(replace(dir, c.name)) << c.name;
      calls = counting.calls();
      EXPECT_EQ(dir.read(c.file), "new\r\n") << c.name;
    }
    for (int n = 1; n <= calls; ++n) {
      ScratchDir dir;
      set_up(dir);
      const std::vector<std::string> game = dir.names("game"), other = dir.names("other");
      testing_support::HookedPlatform host;
      host.fail_call = n;
      const base::Status replaced = replace(dir, c.name);
      const std::string now = dir.exists(c.file) ? dir.read(c.file) : "(none)";
      if (replaced) {
        EXPECT_EQ(now, "new\r\n") << c.name << ", call " << n;
      } else {
        EXPECT_EQ(now, c.existed ? "old" : "(none)") << c.name << ", call " << n << ": " << replaced.error().message();
      }
      std::vector<std::string> game_after = dir.names("game"), other_after = dir.names("other");
      if (!c.existed) std::erase(game_after, std::string(c.name));
      // The removal of the private folder failing itself (the look that
      // knows it again, or the removal) leaves it, empty.
      const bool removal_failed = names[n - 1] == "remove_folder_in" ||
                                  (n < calls && names[n - 1] == "status_in" && names[n] == "remove_folder_in");
      for (auto [folder, after] : {std::pair{"game", &game_after}, std::pair{"other", &other_after}})
        std::erase_if(*after, [&, folder = std::string(folder)](const std::string& name) {
          return removal_failed && name.starts_with(".") && dir.names(folder + "/" + name).empty();
        });
      EXPECT_EQ(game_after, game) << c.name << ", call " << n;
      EXPECT_EQ(other_after, other) << c.name << ", call " << n;
    }
  }
}

}  // namespace host

namespace host {

// The new file is written where another user who may rename in the
// target's folder (as an attacker watching a shared folder would) can put
// nothing in its place: a private folder, held open. Moved away and
// another folder put under its name with a file of the attacker's, it
// still gives the target the file written, and the attacker's is left
// alone.
TEST(Replacement, NoNameAnotherUserCanSwapLeadsToTheFileWritten) {
  for (const bool existed : {true, false}) {
    ScratchDir dir;
    if (existed) dir.write("T.DAT", "old");
    ReplacementFile out;
    ASSERT_TRUE(out.begin(dir.path().string() + "\\T.DAT"));
    ASSERT_TRUE(dos::write_line(out, "new"));
    testing_support::HookedPlatform host;
    std::string swapped;
    host.after = [&](int, std::string_view call) {
      if (!swapped.empty() || call != "set_permissions") return;
      for (const std::string& name : dir.names())
        if (name.starts_with(".T.DAT.")) {
          std::filesystem::rename(dir / name, dir / "moved");
          dir.write(name + "/T.DAT", "theirs");
          swapped = name;
        }
    };
    const base::Status committed = out.commit();
    ASSERT_TRUE(committed) << committed.error().message();
    EXPECT_EQ(dir.read("T.DAT"), "new\r\n");
    // Made without a name (O_TMPFILE): no folder to move.
    if (swapped.empty()) continue;
    EXPECT_EQ(dir.read(swapped + "/T.DAT"), "theirs");
    EXPECT_EQ(dir.names("moved"), std::vector<std::string>{});
  }
}

}  // namespace host
