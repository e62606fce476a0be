// Lapledger end to end where only a POSIX host can set the scene: file-size
// limits, permission bits, /dev/full, and signals sent to the running
// program. A run against the Windows programs leaves these out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "lapledger_run.h"
#include "scratch.h"

namespace {

using lapledger_run::kBanner;
using lapledger_run::kBlanked;
using lapledger_run::kDemoConsole;
using lapledger_run::kRecords;
using lapledger_run::lapledger;
using lapledger_run::lapledger_path;
using lapledger_run::pair;
using testing_support::listing_order;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::RunningProgram;

// How many entries named `name` the folder's sub-folders hold.
int count_named(const std::filesystem::path& folder, const std::string& name) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    count += std::filesystem::exists(entry.path() / name, ignored);
  return count;
}

// Waits until the condition holds (true) or the program has ended (false).
bool wait_until(RunningProgram& run, const std::function<bool()>& condition) {
  while (!condition()) {
    if (run.ended()) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// A game folder with the game's executable and the demo track.
void demo_game(const ScratchDir& game) {
  game.write("nascar2.exe", "");
  game.write("tracks/demo/demo.txt", lapledger_run::kDemoDescription);
  game.write("tracks/demo/records.txt", lapledger_run::kDemoRecords);
}

}  // namespace

// Failures leave records.txt as it was, leave no new file behind, are told
// on standard error, and blankall goes on with the next entry. Under a
// file-size limit the backup of a file with LF line ends still fits, but
// its rewrite with CR LF does not.
TEST(LapledgerPosix, FailedBackupOrRewriteLeavesRecordsIntactAndGoesOn) {
  ScratchDir game;
  std::string lf_records;
  for (int i = 0; i < 4000; ++i) lf_records += "RACET 31250\n";  // 48000 bytes, 52000 rewritten
  game.write("tracks/big/records.txt", lf_records);
  game.write("tracks/blocked/records.txt", kRecords);
  std::filesystem::create_directories(game / "tracks/blocked/records.000");  // a backup cannot go there
  game.write("tracks/small/records.txt", kRecords);

  std::string expected = kBanner;
  for (const std::string& name : listing_order(game / "tracks")) expected += pair(name);
  // ulimit -f counts 512-byte blocks: 51200 bytes.
  RunResult r = testing_support::run("/bin/sh", {"-c", "ulimit -f 100; exec \"$0\" blankall", lapledger_path()},
                                     game.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.err.find("lapledger: tracks/big/records.txt: cannot rewrite: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("lapledger: tracks/blocked/records.txt: cannot back up as tracks/blocked/records.000: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;

  EXPECT_EQ(game.read("tracks/big/records.txt"), lf_records);
  EXPECT_EQ(game.read("tracks/big/records.000"), lf_records);
  EXPECT_EQ(game.names("tracks/big"), (std::vector<std::string>{"records.000", "records.txt"}));
  EXPECT_EQ(game.read("tracks/blocked/records.txt"), kRecords);
  EXPECT_EQ(game.names("tracks/blocked"), (std::vector<std::string>{"records.000", "records.txt"}));
  EXPECT_EQ(game.read("tracks/small/records.txt"), kBlanked);
}

// kill -9 at a sweep of moments of a blankall: every records.txt is then
// either its old or its blanked content, never cut short or empty. Each
// round kills the run once it has backed up a few more tracks than the
// round before, so kills land part-way through, whatever the machine's speed.
TEST(LapledgerPosix, KilledAtAnyMomentEveryRecordsFileIsOldOrBlanked) {
  constexpr int kTracks = 60;
  std::string records;
  for (int i = 0; i < 300; ++i) records += kRecords;
  std::string blanked;
  for (int i = 0; i < 300; ++i) blanked += kBlanked;
  ScratchDir game;
  int part_way = 0;
  for (int backups = 1; backups < kTracks; backups += 4) {
    std::filesystem::remove_all(game / "tracks");
    for (int t = 0; t < kTracks; ++t) game.write("tracks/t" + std::to_string(t) + "/records.txt", records);
    RunningProgram run(lapledger_path(), {"blankall"}, game.path());
    wait_until(run, [&] { return count_named(game / "tracks", "records.000") >= backups; });
    run.kill();
    run.wait();
    int old = 0, done = 0;
    for (int t = 0; t < kTracks; ++t) {
      const std::string folder = "tracks/t" + std::to_string(t);
      const std::string now = game.read(folder + "/records.txt");
      old += now == records;
      done += now == blanked;
      EXPECT_TRUE(now == records || now == blanked) << folder << " after " << backups << " backups: " << now.size()
                                                    << " bytes";
      if (game.exists(folder + "/records.000")) {
        EXPECT_EQ(game.read(folder + "/records.000"), records) << folder;
      }
    }
    part_way += old > 0 && done > 0;
  }
  EXPECT_GT(part_way, 0) << "no kill landed part-way through a blankall";
}

// SIGINT, SIGTERM or SIGHUP during a blankall: the program stops between
// files or inside a rewrite, removes its half-written replacement, and ends
// by the signal; every records.txt is old or blanked.
TEST(LapledgerPosix, InterruptedBlankallCleansUpAndEndsByTheSignal) {
  constexpr int kTracks = 40;
  std::string records;
  for (int i = 0; i < 20000; ++i) records += kRecords;  // about 0.8 MB each
  std::string blanked;
  for (int i = 0; i < 20000; ++i) blanked += kBlanked;
  ScratchDir game;
  int landed = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (int backups : {1, kTracks / 2}) {
      std::filesystem::remove_all(game / "tracks");
      for (int t = 0; t < kTracks; ++t) game.write("tracks/t" + std::to_string(t) + "/records.txt", records);
      RunningProgram run(lapledger_path(), {"blankall"}, game.path());
      const bool seen = wait_until(run, [&] { return count_named(game / "tracks", "records.000") >= backups; });
      run.kill(signal);
      const RunResult ended = run.wait();
      if (seen) {
        ++landed;
        EXPECT_EQ(ended.status, 128 + signal) << "ended by the signal " << signal;
        EXPECT_EQ(ended.err, "") << "signal " << signal;
      }
      for (int t = 0; t < kTracks; ++t) {
        const std::string folder = "tracks/t" + std::to_string(t);
        const std::string now = game.read(folder + "/records.txt");
        EXPECT_TRUE(now == records || now == blanked) << folder << ", signal " << signal;
        for (const std::string& name : game.names(folder))
          EXPECT_TRUE(name == "records.txt" || name == "records.000") << folder << "/" << name << ", signal " << signal;
      }
    }
  }
  EXPECT_GT(landed, 0) << "no signal reached a blankall while it ran";
}

TEST(LapledgerPosix, ReportFileThatCannotBeCreatedEndsWithStatusTwo) {
  if (geteuid() == 0) {
    // Root writes through permission bits; a folder in the way still stops it.
    ScratchDir game;
    demo_game(game);
    std::filesystem::create_directories(game / "records.csv");
    RunResult r = lapledger(game);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, kBanner + "demo" + kDemoConsole);
    EXPECT_EQ(r.err.rfind("lapledger: records.csv: ", 0), 0u) << r.err;
    return;
  }
  ScratchDir game;
  demo_game(game);
  game.write("records.csv", "locked");
  chmod((game / "records.csv").c_str(), 0444);
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kBanner + "demo" + kDemoConsole);
  EXPECT_EQ(game.read("records.csv"), "locked");
}

TEST(LapledgerPosix, ReportFileThatCannotBeWrittenEndsWithStatusTwo) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  ScratchDir game;
  demo_game(game);
  std::filesystem::create_symlink("/dev/full", game / "records.csv");
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kBanner + "demo" + kDemoConsole);
  EXPECT_NE(r.err.find("lapledger: records.csv: "), std::string::npos) << r.err;
}
