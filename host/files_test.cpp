// The host layer on real files: names matched without regard to case,
// listings, and the safe replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/files.h"
#include "host/folders.h"
#include "dos/text.h"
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

// Bytes that differ from one position to the next over a long stretch.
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
  EXPECT_EQ(platform::current().resolve(dir.path().string() + "/tracks/atlanta/missing/x"),
            (dir.path() / "TRACKS/ATLANTA/missing/x").string());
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
  platform::current().forget_names();
  EXPECT_EQ(read_all(dos(dir, "link\\..\\x.txt")), "real");
}

TEST(Files, CreatingReusesAMatchingName) {
  ScratchDir dir;
  dir.write("RECORDS.CSV", "old");
  OutputFile out;
  ASSERT_TRUE(out.create(dos(dir, "records.csv")));
  ASSERT_TRUE(dos::write_line(out, "new"));
  ASSERT_TRUE(out.close());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"RECORDS.CSV"}));
  EXPECT_EQ(dir.read("RECORDS.CSV"), "new\r\n");
}

TEST(Files, CreateAfterAnEarlierLookupSeesTheNewName) {
  ScratchDir dir;
  dir.write("x", "");
  EXPECT_FALSE(exists(dos(dir, "NEW.TXT")));  // the folder is now indexed
  OutputFile out;
  ASSERT_TRUE(out.create(dos(dir, "New.txt")));
  ASSERT_TRUE(out.close());
  OutputFile again;
  ASSERT_TRUE(again.create(dos(dir, "NEW.TXT")));
  ASSERT_TRUE(again.close());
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
  EXPECT_EQ(*in.size(), 70000u);
}

TEST(Files, InputSeeksAndReadsAnywhere) {
  ScratchDir dir;
  const std::string bytes = patterned(200000);
  dir.write("data", bytes);
  InputFile in;
  ASSERT_TRUE(in.open(dos(dir, "DATA")));
  EXPECT_EQ(*in.size(), bytes.size());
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
    Result<std::uint64_t> copied = out.copy_from(in, step.n);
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
    Status begun = out.begin(dos(dir, "dst.dat"));
    if (begun) _exit(1);
    _exit(begun.error().reason.empty() ? 2 : 0);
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

TEST(Files, ANewCopyTakesTheSourcesPermissions) {
  ScratchDir dir;
  dir.write("records.txt", "secret");
  chmod((dir / "records.txt").c_str(), 0600);
  Status copied = copy_file(dos(dir, "records.txt"), dos(dir, "records.000"));
  ASSERT_TRUE(copied) << copied.error().message();
  struct stat st;
  ASSERT_EQ(stat((dir / "records.000").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.read("records.000"), "secret");
}

TEST(Files, CopyReplacesTheTarget) {
  ScratchDir dir;
  std::string big(200000, 'z');
  dir.write("a", big);
  dir.write("B", "old");
  Status copied = copy_file(dos(dir, "A"), dos(dir, "b"));
  ASSERT_TRUE(copied) << copied.error().message();
  EXPECT_EQ(dir.read("B"), big);
  EXPECT_FALSE(copy_file(dos(dir, "missing"), dos(dir, "c")));
  EXPECT_FALSE(dir.exists("c"));
}

TEST(Folders, ListsEveryEntryAndOrdinaryFiles) {
  ScratchDir dir;
  dir.write("t/b.rec", "12345");
  dir.write("t/.hidden", "");
  dir.write("t/A.REC", "1");
  std::filesystem::create_directory(dir / "t/sub.rec");
  symlink("b.rec", (dir / "t/link.rec").c_str());

  std::vector<std::string> all = *list_entries(dos(dir, "T"), "*.*");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{".", "..", ".hidden", "A.REC", "b.rec", "link.rec", "sub.rec"}));
  std::vector<std::string> recs = *list_entries(dos(dir, "t"), "*.REC");
  EXPECT_EQ(recs.size(), 4u);
  EXPECT_TRUE(list_entries(dos(dir, "none"), "*.*")->empty());

  std::vector<FileListing> files = *std::move(WorkFolder::open(dos(dir, "t")).value()).ordinary_files("*.*");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, ".HIDDEN");
  EXPECT_EQ(files[1].name, "A.REC");
  EXPECT_EQ(files[2].name, "B.REC");
  EXPECT_EQ(files[2].size, 5u);
}

TEST(Folders, TemporaryFolderTreatsAnyCaseAsTakenAndGoesWithItsFiles) {
  ScratchDir dir;
  dir.write("DIR2", "a file");
  EXPECT_FALSE(TemporaryFolder::make(dos(dir, "dir2")));
  {
    Result<TemporaryFolder> made = TemporaryFolder::make(dos(dir, "dir3"));
    ASSERT_TRUE(made);
    struct stat st;
    ASSERT_EQ(stat((dir / "dir3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    OutputFile member;
    ASSERT_TRUE(member.create_in(*made, "wall.txt"));
    ASSERT_TRUE(member.close());
    ASSERT_TRUE(member.create_in(*made, "WALL.TXT"));  // the same file
    ASSERT_TRUE(member.close());
    EXPECT_EQ(dir.names("dir3"), (std::vector<std::string>{"wall.txt"}));
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"DIR2"}));
}

}  // namespace host
