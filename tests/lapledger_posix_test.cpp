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
#include <map>
#include <thread>

#include "lapledger_run.h"
#include "page_reader.h"
#include "scratch.h"
#include "two_users.h"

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
  std::string lf_records = "RACEO 30900\n";
  for (int i = 0; i < 4000; ++i) lf_records += "RACET 31250\n";  // 48012 bytes, 52000 rewritten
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

// SIGTERM at several moments of a slow report (records files of 64 MiB
// that hold nothing, read cheaply): records.csv, and records.html with
// --html, are then the last report or the complete new one, never one cut
// short, and no new file is left beside them.
TEST(LapledgerPosix, InterruptedReportLeavesRecordsCsvOldOrComplete) {
  constexpr int kTracks = 24;
  ScratchDir game;
  game.write("nascar2.exe", "");
  for (int t = 0; t < kTracks; ++t) {
    const std::string folder = "tracks/t" + std::to_string(t);
    game.write(folder + "/t" + std::to_string(t) + ".txt", lapledger_run::kDemoDescription);
    game.write(folder + "/records.txt", "");
    std::filesystem::resize_file(game / (folder + "/records.txt"), 64 << 20);
  }
  ASSERT_EQ(lapledger(game, {"--html"}).status, 0);
  // The page tells of the run too (its time and earlier report): held to
  // the complete one without those lines.
  const std::map<std::string, std::string> complete = {
      {"records.csv", game.read("records.csv")},
      {"records.html", testing_support::without_run_lines(game.read("records.html"))}};
  const std::string old = "the last report\r\n";
  const std::vector<std::string> names = {"nascar2.exe", "records.csv", "records.html", "tracks"};
  int landed = 0;
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--html"}}) {
    for (int delay_ms : {0, 60, 200}) {
      const std::string what = (args.empty() ? "" : "--html, ") + std::to_string(delay_ms) + " ms in";
      game.write("records.csv", old);
      game.write("records.html", old);
      RunningProgram run(lapledger_path(), args, game.path());
      // Begun: a new file beside records.csv, or records.csv itself changed.
      (void)wait_until(run, [&] { return game.names() != names || game.read("records.csv") != old; });
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      run.kill(SIGTERM);
      const RunResult ended = run.wait();
      // The signal ends the run, or comes just after the run has ended by
      // itself (a slow build may finish by then): then the report is new.
      if (ended.status == 128 + SIGTERM) {
        ++landed;
      } else {
        EXPECT_EQ(ended.status, 0) << what;
        EXPECT_EQ(game.read("records.csv"), complete.at("records.csv")) << what;
      }
      EXPECT_EQ(ended.err, "") << what;
      for (const auto& [name, new_bytes] : complete) {
        const std::string read = game.read(name);
        const std::string now = read == old || name != "records.html" ? read : testing_support::without_run_lines(read);
        EXPECT_TRUE(now == old || now == new_bytes) << name << ", " << what << ": " << now.size() << " bytes";
      }
      EXPECT_EQ(game.names(), names) << what;
    }
  }
  EXPECT_GT(landed, 0) << "no signal reached the report while it ran";
}

// A report file that cannot be written to its end (here a file-size limit
// of 512 bytes) is not put in place: the last records.csv and records.html
// stay as they were, no new file is left beside them, and each failure is
// told in one line. The console, which the limit would cut short too, is
// /dev/null.
TEST(LapledgerPosix, ReportThatCannotBeWrittenLeavesTheLastOne) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  for (int t = 0; t < 10; ++t) {
    std::string name = "t";
    name += std::to_string(t);
    game.write("tracks/" + name + "/" + name + ".txt", lapledger_run::kDemoDescription);
    game.write("tracks/" + name + "/records.txt", kRecords);
  }
  game.write("records.csv", "the last report\r\n");
  game.write("records.html", "the last page\r\n");
  const RunResult r = testing_support::run("/bin/sh", {"-c", "ulimit -f 1; exec \"$0\" --html > /dev/null", lapledger_path()},
                                           game.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("lapledger: records.csv: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\nlapledger: records.html: "), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_EQ(game.read("records.csv"), "the last report\r\n");
  EXPECT_EQ(game.read("records.html"), "the last page\r\n");
  EXPECT_EQ(game.names(), (std::vector<std::string>{"nascar2.exe", "records.csv", "records.html", "tracks"}));
}

// A report whose console lines wait on a pipe that nobody reads ends at a
// signal, by the signal, and says nothing: the main thread's write breaks
// off wherever the signal lands among the report's threads.
TEST(LapledgerPosix, AnInterruptionEndsAReportWhoseConsoleWaitsOnAPipe) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  for (int t = 0; t < 800; ++t) {  // more console lines than a pipe holds
    std::string track = "t";
    track += std::to_string(t);
    game.write("tracks/" + track + "/" + track + ".txt", lapledger_run::kDemoDescription);
    game.write("tracks/" + track + "/records.txt", lapledger_run::kDemoRecords);
  }
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    testing_support::UnreadPipe pipe(game / ("pipe" + std::to_string(signal)));
    RunningProgram run(lapledger_path(), {}, game.path(), {}, pipe.path());
    ASSERT_TRUE(pipe.filled_by(run)) << "the pipe was never filled";
    run.kill(signal);
    // A hang check: an end within the second is what is asked for.
    const bool ended = testing_support::ended_within(run, std::chrono::seconds(10));
    EXPECT_TRUE(ended) << "still running 10 s after signal " << signal;
    if (!ended) run.kill();
    const RunResult r = run.wait();
    EXPECT_EQ(r.status, 128 + signal);
    EXPECT_EQ(r.err, "") << "signal " << signal;
  }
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


// Only regular files are read as files: a FIFO or a link to a device in
// any file's place neither hangs the report nor feeds it endless bytes. A
// records file that is none is missing (times 0), a description file
// (no report), an archive (unopenable: the table gives the length), and a
// records.csv that is none cannot be written.
TEST(LapledgerPosix, SpecialFilesAreFilesThatCannotBeOpened) {
  const char* const kNoDemoDescription = "lapledger: tracks/DEMO: left out: no description file DEMO.txt\n";
  const std::string kZeroTimes =
      " RACET 0.000mph(0.000) RACEO 0.000mph(0.000) BLAP 179.646mph(30.500) FASTT 0.000mph(0.000) RELS 2\n\n";
  const struct {
    const char* what;
    const char* special;  // relative to the game folder
    bool fifo;            // else a link to /dev/zero
    const char* out;      // after the banner
    int status;
    const char* err = "";
  } cases[] = {
      {"records file FIFO", "TRACKS/DEMO/RECORDS.TXT", true, "DEMO RACET", 0},
      {"records file link to /dev/zero", "TRACKS/DEMO/RECORDS.TXT", false, "DEMO RACET", 0},
      {"description file FIFO", "TRACKS/DEMO/DEMO.TXT", true, "", 0, kNoDemoDescription},
      {"description file link to /dev/zero", "TRACKS/DEMO/DEMO.TXT", false, "", 0, kNoDemoDescription},
      {"records.csv FIFO", "records.csv", true, "DEMO" , 2},
      {"records.csv link to /dev/zero", "records.csv", false, "DEMO", 2},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    game.write("nascar2.exe", "");
    game.write("TRACKS/DEMO/DEMO.TXT", lapledger_run::kDemoDescription);
    game.write("TRACKS/DEMO/RECORDS.TXT", lapledger_run::kDemoRecords);
    std::filesystem::remove(game / c.special);
    if (c.fifo)
      ASSERT_EQ(mkfifo((game / c.special).c_str(), 0644), 0);
    else
      std::filesystem::create_symlink("/dev/zero", game / c.special);
    RunResult r = lapledger(game);
    EXPECT_EQ(r.status, c.status) << c.what;
    std::string expected = kBanner;
    if (std::string(c.out) == "DEMO RACET") expected += "DEMO" + kZeroTimes;
    if (std::string(c.out) == "DEMO") expected += "DEMO" + kDemoConsole;
    EXPECT_EQ(r.out, expected) << c.what;
    if (c.status == 2) {
      EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: records.csv: cannot create")) << c.what;
    } else {
      EXPECT_EQ(r.err, c.err) << c.what;
    }
  }
}

// A track archive that is a FIFO is an archive that cannot be opened: the
// length comes from the table, as for a missing archive.
TEST(LapledgerPosix, ArchiveThatIsAFifoIsUnopenable) {
  ScratchDir game;
  game.write("tracks/texas/texas.txt", lapledger_run::kDemoDescription);
  game.write("tracks/texas/records.txt", lapledger_run::kDemoRecords);
  ASSERT_EQ(mkfifo((game / "tracks/texas/texas.dat").c_str(), 0644), 0);
  RunResult with_fifo = lapledger(game);
  std::filesystem::remove(game / "tracks/texas/texas.dat");
  RunResult without = lapledger(game);
  EXPECT_EQ(with_fifo.status, 0);
  EXPECT_EQ(with_fifo.out, without.out);
}

// Blanking refuses, with a message and nothing changed, a records file
// that is no regular file, a backup that would be the records file itself
// (a symbolic or a hard link) and a backup that is a dangling link.
TEST(LapledgerPosix, BlankingRefusesWhatWouldLoseTheOriginal) {
  const struct {
    const char* what;
    void (*set_up)(const ScratchDir&);
    const char* error;  // after "lapledger: tracks/demo/records.txt: "
    bool host_reason;
  } cases[] = {
      {"records file a link to /dev/zero",
       [](const ScratchDir& g) {
         std::filesystem::remove(g / "tracks/demo/records.txt");
         std::filesystem::create_symlink("/dev/zero", g / "tracks/demo/records.txt");
       },
       "not a regular file: nothing to blank", false},
      {"records file a FIFO",
       [](const ScratchDir& g) {
         std::filesystem::remove(g / "tracks/demo/records.txt");
         ASSERT_EQ(mkfifo((g / "tracks/demo/records.txt").c_str(), 0644), 0);
       },
       "not a regular file: nothing to blank", false},
      {"backup a symbolic link to the records file",
       [](const ScratchDir& g) { std::filesystem::create_symlink("records.txt", g / "tracks/demo/records.000"); },
       "its backup tracks/demo/records.000 is the same file: nothing changed", false},
      {"backup a hard link to the records file",
       [](const ScratchDir& g) {
         std::filesystem::create_hard_link(g / "tracks/demo/records.txt", g / "tracks/demo/records.000");
       },
       "its backup tracks/demo/records.000 is the same file: nothing changed", false},
      {"backup a dangling link",
       [](const ScratchDir& g) { std::filesystem::create_symlink("nowhere", g / "tracks/demo/records.000"); },
       "cannot back up as tracks/demo/records.000: cannot replace", true},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    game.write("tracks/demo/records.txt", kRecords);
    c.set_up(game);
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(game / "tracks/demo"))
      before[entry.path().filename()] = std::filesystem::is_regular_file(entry) ? game.read("tracks/demo/" + entry.path().filename().string()) : "";
    RunResult r = lapledger(game, {"blanko", "demo"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, kBanner + pair("demo")) << c.what;
    const std::string what = "lapledger: tracks/demo/records.txt: " + std::string(c.error);
    if (c.host_reason) {
      EXPECT_TRUE(testing_support::is_diagnostic(r.err, what)) << c.what;
    } else {
      EXPECT_EQ(r.err, what + "\n") << c.what;
    }
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(game / "tracks/demo"))
      after[entry.path().filename()] = std::filesystem::is_regular_file(entry) ? game.read("tracks/demo/" + entry.path().filename().string()) : "";
    EXPECT_EQ(after, before) << c.what;
    EXPECT_FALSE(game.exists("nowhere") || game.exists("tracks/demo/nowhere")) << c.what;
  }
}

// A records.csv that is a link to a device, or a dangling link, is a report
// file that cannot be created: nothing is written through it, and the file
// a dangling link names is not made.
TEST(LapledgerPosix, ReportFileThatIsALinkToNoFile) {
  for (const char* target : {"/dev/full", "elsewhere.csv"}) {
    ScratchDir game;
    demo_game(game);
    std::filesystem::create_symlink(target, game / "records.csv");
    RunResult r = lapledger(game);
    EXPECT_EQ(r.status, 2) << target;
    EXPECT_EQ(r.out, kBanner + "demo" + kDemoConsole) << target;
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: records.csv: cannot create")) << target;
    EXPECT_FALSE(game.exists("elsewhere.csv")) << target;
  }
}

// A POSIX name may hold a '\', which DOS could never list: such an entry of
// tracks is no track folder and never read as a path that leads elsewhere.
TEST(LapledgerPosix, EntriesWithABackslashAreSkipped) {
  ScratchDir scratch;
  scratch.write("victim/records.txt", kRecords);
  scratch.write("victim/victim.txt", lapledger_run::kDemoDescription);
  const ScratchDir& game = scratch;
  std::filesystem::create_directories(scratch / "game/tracks/..\\..\\victim");
  RunResult blanked = testing_support::run(lapledger_path(), {"blankall"}, scratch / "game");
  EXPECT_EQ(blanked.status, 1);
  EXPECT_EQ(blanked.out.find("victim"), std::string::npos) << blanked.out;
  EXPECT_EQ(game.read("victim/records.txt"), kRecords);
  EXPECT_FALSE(game.exists("victim/records.000"));
  RunResult report = testing_support::run(lapledger_path(), {}, scratch / "game");
  EXPECT_EQ(report.out, kBanner);
}

// A folder that cannot be searched is not an empty one: it is reported, in
// the folder's name, and the status is 2; the other tracks are reported as
// ever, the tracks folder so reports none. Root searches anything, so the
// program runs as an unprivileged user.
TEST(LapledgerPosix, FoldersThatCannotBeSearchedAreReported) {
  ScratchDir game;
  demo_game(game);
  game.write("tracks/locked/locked.txt", lapledger_run::kDemoDescription);
  std::filesystem::permissions(game.path(), std::filesystem::perms::all);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.path()))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
  std::filesystem::permissions(game / "tracks/locked", std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  const std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups", lapledger_path()};
  RunResult r = testing_support::run("/usr/bin/setpriv", as_nobody, game.path());
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.out.find("demo" + kDemoConsole), std::string::npos);
  EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: tracks/locked: cannot examine")) << r.err;
  std::filesystem::permissions(game / "tracks", std::filesystem::perms::owner_write);
  r = testing_support::run("/usr/bin/setpriv", as_nobody, game.path());
  EXPECT_EQ(r.status, 2) << r.err;  // tracks itself could not be listed: no report ran
  EXPECT_EQ(r.out, kBanner);
  EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: tracks: cannot open folder")) << r.err;
}

// Files that are there and cannot be opened are not missing files: with
// too few descriptors left, a track whose folder or files cannot be
// opened, or whose description can be found only through a listing of its
// folder (a name in another case) that cannot be read, is told of, naming
// the folder or the file, and the status is 2; its line is what a missing
// file gives (none without a description, the times at zero without
// records). Every other track is reported whole. No track is left out in
// silence, whatever the limit.
TEST(LapledgerPosix, TooFewDescriptorsLeaveNoTrackOutInSilence) {
#ifdef PROGRAMS_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
  const std::string zero_times_console =
      " RACET 0.000mph(0.000) RACEO 0.000mph(0.000) BLAP 179.646mph(30.500) FASTT 0.000mph(0.000) RELS 2\n\n";
  const std::string zero_times_csv = ",1,0.000,0.000,0.000,0.000,0.000,179.646,30.500,0.000,0.000,0.000,0.000,2,0.000\r\n";
  ScratchDir game;
  game.write("nascar2.exe", "");
  for (int k = 0; k < 300; ++k) {
    const std::string number = std::to_string(k);
    game.write("tracks/t" + number + "/T" + number + ".TXT", lapledger_run::kDemoDescription);
    game.write("tracks/t" + number + "/records.txt", lapledger_run::kDemoRecords);
  }
  bool any_told = false;
  for (int limit = 8; limit <= 16; limit += 2) {
    const RunResult r = testing_support::run("/bin/sh", {"-c", "ulimit -n \"$0\" && exec \"$1\"", std::to_string(limit), lapledger_path()},
                                             game.path());
    std::string console = kBanner, csv = lapledger_run::kHeader;
    // Too few to list the tracks at all: told, and no track reported.
    const bool unlisted = r.err.find("lapledger: tracks: cannot list: ") != std::string::npos;
    for (const std::string& name : unlisted ? std::vector<std::string>{} : listing_order(game / "tracks")) {
      if (name == "." || name == "..") continue;
      const std::string folder = "lapledger: tracks/" + name;
      if (r.err.find(folder + "/records.txt: ") != std::string::npos) {
        console += name + zero_times_console;
        csv += name + zero_times_csv;
      } else if (r.err.find(folder + "/") == std::string::npos && r.err.find(folder + ": ") == std::string::npos) {
        console += name + kDemoConsole;
        csv += name + lapledger_run::kDemoCsv;
      }
    }
    EXPECT_EQ(r.status, r.err.empty() ? 0 : 2) << "limit " << limit << ": " << r.err;
    EXPECT_EQ(r.out, console) << "limit " << limit << ": " << r.err;
    if (r.err.find("lapledger: records.csv: ") == std::string::npos) {
      EXPECT_EQ(game.read("records.csv"), csv) << "limit " << limit;
    }
    any_told = any_told || !r.err.empty();
    if (HasFailure()) break;
  }
  EXPECT_TRUE(any_told) << "no limit left too few descriptors";
}

// A file that is there and that the user may not read is not a missing
// file: a description, records file or archive of a track, or a .rec file
// or its description in the batch, is told of, naming it, and the status
// is 2; the report is otherwise what it is when a folder has the file's
// name, which reads as no file at all: in silence, but for a description,
// whose track is told as left out. Root reads any file, so
// the program runs as an unprivileged user.
TEST(LapledgerPosix, FilesThatMayNotBeReadAreToldNotTakenForMissing) {
  const uid_t runner = testing_support::running_as_root() ? testing_support::kVictim : geteuid();
  const struct {
    const char* file;   // below the scratch folder
    const char* shown;  // as the message names it
    const char* left_out = "";  // what is told once the file is a folder
  } cases[] = {
      {"game/tracks/demo/demo.txt", "tracks/demo/demo.txt",
       "lapledger: tracks/demo: left out: no description file demo.txt\n"},
      {"game/tracks/demo/records.txt", "tracks/demo/records.txt"},
      {"game/tracks/demo/demo.dat", "tracks/demo/demo.dat"},
      {"f/GAMES/N2I/oval.rec", "/mnt/f/games/n2i/oval.rec"},
      {"f/GAMES/N2I/OVAL.TXT", "/mnt/f/games/n2i/OVAL.TXT"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    scratch.write("game/tracks/demo/demo.txt", lapledger_run::kDemoDescription);
    scratch.write("game/tracks/demo/records.txt", kRecords);
    scratch.write("game/tracks/demo/demo.dat", "not an archive");
    scratch.write("f/GAMES/N2I/oval.rec", kRecords);
    scratch.write("f/GAMES/N2I/OVAL.TXT", lapledger_run::kDemoDescription);
    std::filesystem::permissions(scratch.path(), std::filesystem::perms(0755));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path()))
      std::filesystem::permissions(entry.path(), std::filesystem::perms(entry.is_directory() ? 0777 : 0644));
    const bool batch = std::string_view(c.file).starts_with("f/");
    const auto report = [&] {
      if (!batch) return testing_support::run_as(runner, lapledger_path(), {}, scratch / "game");
      if (runner == geteuid()) return testing_support::run_with_drive_f(lapledger_path(), {"-x"}, scratch);
      const std::string id = std::to_string(runner);
      return testing_support::run_with_drive_f(
          "/usr/bin/setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups", lapledger_path(), "-x"}, scratch);
    };
    std::filesystem::permissions(scratch / c.file, std::filesystem::perms::none);
    const RunResult denied = report();
    const std::string denied_csv = scratch.read("game/records.csv");
    std::filesystem::remove(scratch / c.file);
    std::filesystem::create_directory(scratch / c.file);
    const RunResult no_file = report();
    if (batch && no_file.status != 0 && no_file.out.empty()) continue;  // no private mount namespace here
    EXPECT_EQ(no_file.status, 0) << c.file << ": " << no_file.err;
    EXPECT_EQ(no_file.err, c.left_out) << c.file;
    EXPECT_EQ(denied.status, 2) << c.file;
    EXPECT_TRUE(testing_support::is_diagnostic(denied.err, "lapledger: " + std::string(c.shown) + ": cannot open"))
        << c.file << ": " << denied.err;
    EXPECT_EQ(denied.out, no_file.out) << c.file;
    EXPECT_EQ(denied_csv, scratch.read("game/records.csv")) << c.file;
  }
}

// A console that cannot be written: records.csv is still complete, one line
// on standard error says the console report was lost, and the status is 2.
TEST(LapledgerPosix, ConsoleThatCannotBeWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  ScratchDir game;
  demo_game(game);
  RunResult r = testing_support::run("/bin/sh", {"-c", "exec \"$0\" > /dev/full", lapledger_path()}, game.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "lapledger: the console report was lost: standard output cannot be written\n");
  EXPECT_EQ(game.read("records.csv"), lapledger_run::kHeader + "demo" + lapledger_run::kDemoCsv);
}

// The help or the version into a console that cannot take it is no answer:
// one line says so, the status is 2, and nothing is created.
TEST(LapledgerPosix, AnswersThatCannotBeShownEndWithStatusTwo) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const struct {
    const char* arg;
    const char* what;
  } cases[] = {{"--help", "the usage text"}, {"/?", "the usage text"}, {"--VERSION", "the version"}};
  for (const auto& c : cases) {
    ScratchDir game;
    RunResult r = testing_support::run("/bin/sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", lapledger_path(), c.arg},
                                       game.path());
    EXPECT_EQ(r.status, 2) << c.arg;
    EXPECT_EQ(r.err, "lapledger: " + std::string(c.what) + " could not be shown: standard output cannot be written\n")
        << c.arg;
    EXPECT_TRUE(game.names().empty()) << c.arg;
  }
}

// A track folder that the user may not open is there, not missing: the
// report names it with the reason and ends with status 2, blankall and
// blanko each name it after its pair of paths, and nothing in it or
// beside it changes. Root opens any folder, so the program runs as an
// unprivileged user.
TEST(LapledgerPosix, TrackFoldersThatMayNotBeOpenedAreTold) {
  const uid_t runner = testing_support::running_as_root() ? testing_support::kVictim : geteuid();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"blankall"}, std::vector<std::string>{"blanko", "LOCKED"}}) {
    const std::string label = args.empty() ? "report" : args[0];
    ScratchDir game;
    for (const char* name : {"locked", "open"}) {
      game.write(std::string("tracks/") + name + "/" + name + ".txt", lapledger_run::kDemoDescription);
      game.write(std::string("tracks/") + name + "/records.txt", kRecords);
    }
    std::filesystem::permissions(game.path(), std::filesystem::perms::all);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.path()))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
    std::filesystem::permissions(game / "tracks/locked", std::filesystem::perms::none);
    const RunResult r = testing_support::run_as(runner, lapledger_path(), args, game.path());
    std::filesystem::permissions(game / "tracks/locked", std::filesystem::perms::all);
    std::string out = kBanner;
    if (args.empty()) {
      out += "open" + kDemoConsole;
    } else if (args.size() == 1) {
      for (const std::string& name : listing_order(game / "tracks")) out += pair(name);
    } else {
      out += pair("LOCKED");
    }
    EXPECT_EQ(r.status, args.empty() ? 2 : 1) << label;
    EXPECT_EQ(r.out, out) << label;
    const std::string shown = args.size() == 2 ? "tracks/LOCKED" : "tracks/locked";
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: " + shown + ": cannot open folder")) << label << ": " << r.err;
    EXPECT_EQ(game.read("tracks/locked/records.txt"), kRecords) << label;
    EXPECT_FALSE(game.exists("tracks/locked/records.000")) << label;
  }
}
