// Arcsplice end to end where only a POSIX host can set the scene: file-size
// limits, permission bits, and signals sent to the running program. A run
// against the Windows programs leaves these out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "arcsplice_fixtures.h"

namespace {

using namespace arcsplice_test;
using testing_support::RunResult;
using testing_support::ScratchDir;

bool hidden_file_in(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".")) return true;
  return false;
}

}  // namespace

TEST(ArcsplicePosix, DestinationTypedInAnotherCaseReplacesTheFileOnDisk) {
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  dir.write("BRISTOL.DAT", kBristol);
  ASSERT_EQ(chmod((dir / "BRISTOL.DAT").c_str(), 0640), 0);
  RunResult r = arcsplice(dir, {"ATLANTA.DAT", "bristol.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "./dir2");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"BRISTOL.DAT", "atlanta.dat"}));
  EXPECT_EQ(dir.read("BRISTOL.DAT"), packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall}));
  struct stat st;
  ASSERT_EQ(stat((dir / "BRISTOL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ArcsplicePosix, FileSizeLimitLeavesTheDestinationOldOrCompletelyMerged) {
  const std::string bristol =
      packed_archive({{"BRISTOL.TRK", std::string(3000, 'b')}, {"WALL.TXT", std::string(1500, 'w')}});
  const std::string atlanta =
      packed_archive({{"ATLANTA.TRK", std::string(4000, 'a')}, {"WALL.TXT", std::string(2000, 'W')}});
  const std::string merged = packed_archive({{"ATLANTA.TRK", std::string(4000, 'a')},
                                             {"BRISTOL.TRK", std::string(3000, 'b')},
                                             {"WALL.TXT", std::string(2000, 'W')}});
  int abandoned = 0, completed = 0;
  // ulimit -f counts 512-byte blocks: the sweep runs from below the smallest
  // member to above the merged archive's 9083 bytes.
  for (int blocks = 1; blocks <= 20; ++blocks) {
    ScratchDir dir;
    dir.write("atlanta.dat", atlanta);
    dir.write("BRISTOL.DAT", bristol);
    RunResult r =
        testing_support::run("/bin/sh",
                             {"-c", "ulimit -f \"$0\" && exec \"$1\" atlanta.dat BRISTOL.DAT", std::to_string(blocks),
                              arcsplice_program()},
                             dir.path(), {"TMP"});
    EXPECT_EQ(r.out, "./dir2") << blocks;
    if (r.status == 0) {
      ++completed;
      EXPECT_EQ(dir.read("BRISTOL.DAT"), merged) << blocks;
    } else {
      ++abandoned;
      EXPECT_EQ(r.status, 1) << blocks;
      EXPECT_TRUE(r.err.starts_with("arcsplice: ") && r.err.find(": cannot write") != std::string::npos) << r.err;
      EXPECT_EQ(dir.read("BRISTOL.DAT"), bristol) << blocks;
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BRISTOL.DAT", "atlanta.dat"})) << blocks;
  }
  EXPECT_EQ(abandoned, 17);  // the merged archive needs 18 blocks
  EXPECT_EQ(completed, 3);
}

// 29 bytes claiming 2 GiB, merged under a file-size limit of 1 MiB: the
// merge is refused before anything is written, so the limit is never met.
TEST(ArcsplicePosix, NothingWrittenPastWhatTheArchivesHold) {
  const std::string tiny = testing_support::tiny_archive_claiming_2_gib();
  for (const std::vector<std::string>& merge : {std::vector<std::string>{"tiny.dat", "OUT.DAT"},
                                                std::vector<std::string>{"tiny.dat", "BRISTOL.DAT"}}) {
    ScratchDir dir;
    dir.write("tiny.dat", tiny);
    dir.write("BRISTOL.DAT", kBristol);
    const auto before = testing_support::snapshot(dir);
    RunResult r = testing_support::run(
        "/bin/sh", {"-c", "ulimit -f 2048 && exec \"$0\" \"$1\" \"$2\"", arcsplice_program(), merge[0], merge[1]},
        dir.path(), {"TMP"});
    EXPECT_EQ(r.status, 1) << merge[1];
    EXPECT_EQ(r.out, "./dir2") << merge[1];
    EXPECT_EQ(r.err, "arcsplice: tiny.dat: member \"TINY.TRK\" is cut short: 2147483648 bytes of it lie past the end of the file\n")
        << merge[1];
    EXPECT_EQ(testing_support::snapshot(dir), before) << merge[1];
  }
}

// SIGINT, SIGTERM or SIGHUP at two steps of a merge: once its temporary
// folder is made, and while the new destination is written. The program removes its temporary folder and its half-written
// replacement, leaves the destination as it was and ends by the signal.
TEST(ArcsplicePosix, InterruptedMergeCleansUpAndEndsByTheSignal) {
  const std::string destination = big_archive('D', 300, 40000);
  const std::string source = big_archive('S', 300, 40000);
  const struct {
    const char* step;
    std::function<bool(const ScratchDir&)> reached;
  } steps[] = {
      {"temporary folder made", [](const ScratchDir& d) { return std::filesystem::exists(d / "dir2"); }},
      {"writing", [](const ScratchDir& d) { return hidden_file_in(d.path()); }},
  };
  int landed = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    for (const auto& step : steps) {
      ScratchDir dir;
      dir.write("S.DAT", source);
      dir.write("D.DAT", destination);
      testing_support::RunningProgram run(arcsplice_program(), {"S.DAT", "D.DAT"}, dir.path(), {"TMP"});
      bool seen = true;
      while (seen && !step.reached(dir)) {
        seen = !run.ended();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      run.kill(signal);
      const RunResult ended = run.wait();
      if (seen) {
        ++landed;
        EXPECT_EQ(ended.status, 128 + signal) << step.step << ", ended by the signal " << signal;
        EXPECT_EQ(ended.err, "") << step.step << ", signal " << signal;
        EXPECT_EQ(dir.read("D.DAT"), destination) << step.step << ", signal " << signal;
      }
      EXPECT_EQ(dir.names(), (std::vector<std::string>{"D.DAT", "S.DAT"})) << step.step << ", signal " << signal;
    }
  EXPECT_GT(landed, 0) << "no signal reached a merge while it ran";
}

// A source or destination that is no regular file, or a destination that
// is a dangling link, abandons the merge with nothing changed: in
// particular the file a dangling link names is never created.
TEST(ArcsplicePosix, SpecialFilesAndDanglingLinksAbandonTheMerge) {
  const struct {
    const char* what;
    void (*set_up)(const ScratchDir&);
    const char* error;  // after "arcsplice: "
    bool host_reason;
  } cases[] = {
      {"source a FIFO",
       [](const ScratchDir& d) {
         std::filesystem::remove(d / "atlanta.dat");
         ASSERT_EQ(mkfifo((d / "atlanta.dat").c_str(), 0644), 0);
       },
       "atlanta.dat: cannot open", true},
      {"source a link to /dev/zero",
       [](const ScratchDir& d) {
         std::filesystem::remove(d / "atlanta.dat");
         std::filesystem::create_symlink("/dev/zero", d / "atlanta.dat");
       },
       "atlanta.dat: cannot open", true},
      {"destination a FIFO",
       [](const ScratchDir& d) {
         std::filesystem::remove(d / "BRISTOL.DAT");
         ASSERT_EQ(mkfifo((d / "BRISTOL.DAT").c_str(), 0644), 0);
       },
       "BRISTOL.DAT: cannot open", true},
      {"destination a dangling link",
       [](const ScratchDir& d) {
         std::filesystem::remove(d / "BRISTOL.DAT");
         std::filesystem::create_symlink("elsewhere.dat", d / "BRISTOL.DAT");
       },
       "BRISTOL.DAT: it is a link to a file that does not exist", false},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("atlanta.dat", kAtlanta);
    dir.write("BRISTOL.DAT", kBristol);
    c.set_up(dir);
    const std::vector<std::string> before = dir.names();
    RunResult r = arcsplice(dir, {"atlanta.dat", "BRISTOL.DAT"});
    EXPECT_EQ(r.status, 1) << c.what;
    const std::string what = "arcsplice: " + std::string(c.error);
    if (c.host_reason) {
      EXPECT_TRUE(testing_support::is_diagnostic(r.err, what)) << c.what;
    } else {
      EXPECT_EQ(r.err, what + "\n") << c.what;
    }
    EXPECT_EQ(dir.names(), before) << c.what;
  }
}

// The merge is complete whatever becomes of the folder name it prints: it
// says so on standard error and keeps its status.
TEST(ArcsplicePosix, ConsoleThatCannotBeWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  dir.write("BRISTOL.DAT", kBristol);
  RunResult r = testing_support::run("/bin/sh", {"-c", "exec \"$0\" atlanta.dat BRISTOL.DAT > /dev/full", arcsplice_program()},
                                     dir.path(), {"TMP"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "arcsplice: the temporary folder's name could not be shown: standard output cannot be written\n");
  EXPECT_EQ(dir.read("BRISTOL.DAT"), packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall}));
}

// The usage, the help or the version into a console that cannot take it is
// no answer: one line says so, the status is 2, and nothing is created.
TEST(ArcsplicePosix, AnswersThatCannotBeShownEndWithStatusTwo) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const struct {
    std::vector<std::string> args;
    const char* what;
  } cases[] = {{{}, "the usage text"}, {{"atlanta.dat"}, "the usage text"}, {{"-H"}, "the usage text"},
               {{"atlanta.dat", "BRISTOL.DAT", "--help"}, "the usage text"}, {{"--version"}, "the version"}};
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("atlanta.dat", kAtlanta);
    std::vector<std::string> words{"-c", "exec \"$0\" \"$@\" > /dev/full", arcsplice_program()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    RunResult r = testing_support::run("/bin/sh", words, dir.path(), {"TMP"});
    EXPECT_EQ(r.status, 2) << c.args.size() << " arguments";
    EXPECT_EQ(r.err, "arcsplice: " + std::string(c.what) + " could not be shown: standard output cannot be written\n")
        << c.args.size() << " arguments";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"atlanta.dat"}) << c.args.size() << " arguments";
  }
}
