// Lapledger end to end in game folders that another local user has set up
// against the one who runs it: links planted in a shared folder, backups
// that are no regular files, and records files that are pseudo-files which
// never end. Cases that need a second user run as root, with the users of
// two_users.h; elsewhere those rows are left out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "lapledger_run.h"
#include "scratch.h"
#include "two_users.h"

namespace fs = std::filesystem;

namespace {

using lapledger_run::kBlanked;
using lapledger_run::kRecords;
using lapledger_run::lapledger_path;
using namespace testing_support;

// The records of the user who runs the program, with a line only it knows.
const std::string kPrivateRecords = kRecords + "PRIVATE LINE\r\n";
const std::string kPrivateBlanked = kBlanked + "PRIVATE LINE\r\n";

// Who runs the program in a case that needs no second user: the victim when
// the test is root (root writes through permission bits), else the test's
// own user.
uid_t unprivileged() { return running_as_root() ? kVictim : geteuid(); }

// Gives everything in the folder, links included, to the user.
void give_all(const fs::path& folder, uid_t user) {
  if (user == geteuid()) return;
  ASSERT_EQ(lchown(folder.c_str(), user, user), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
}

// A game folder with the demo track, and the report of it.
void demo_game(const ScratchDir& game) {
  game.write("nascar2.exe", "");
  game.write("tracks/demo/demo.txt", lapledger_run::kDemoDescription);
  game.write("tracks/demo/records.txt", lapledger_run::kDemoRecords);
}

// Starts a run, and kills it if it has not ended within the limit: whether
// it ended in time, and its result.
std::pair<bool, RunResult> run_for_at_most(std::chrono::milliseconds limit, uid_t user, const std::string& program,
                                           const std::vector<std::string>& args, const fs::path& cwd) {
  std::unique_ptr<RunningProgram> run = start_as(user, program, args, cwd);
  const bool ended = ended_within(*run, limit);
  run->kill();
  return {ended, run->wait()};
}

}  // namespace

// A records file in a shared game folder that is a link owned by another
// user is not followed for writing: blankall refuses that track with a
// message, and neither the file it names nor the other user's records.000
// gets a byte of it. A link of the running user's own, or of root's, is
// followed as before: the file it names is blanked and backed up beside
// the link.
TEST(LapledgerHostile, RecordsLinkOwnedByAnotherUserIsNotFollowed) {
  const std::string planted_backup = "the other user's backup\r\n";
  for (const LinkCase& c : link_cases()) {
    ScratchDir game;
    fs::permissions(game.path(), fs::perms(0755));
    game.write("private/records.txt", kPrivateRecords);
    give_all(game / "private", c.runner);
    fs::permissions(game / "private/records.txt", fs::perms(0600));
    fs::permissions(game / "private", fs::perms(0700));
    make_folder(game / "tracks", c.runner, 0777);
    make_folder(game / "tracks/evil", c.runner, c.folder_mode);
    make_link("../../private/records.txt", game / "tracks/evil/records.txt", c.link_owner);
    if (c.refused) make_file(game / "tracks/evil/records.000", planted_backup, c.link_owner, 0666);

    const RunResult r = run_as(c.runner, lapledger_path(), {"blankall"}, game.path());
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(fs::is_symlink(game / "tracks/evil/records.txt")) << c.what;
    if (c.refused) {
      EXPECT_NE(r.err.find(c.refusal), std::string::npos) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find("tracks/evil/records.txt"), std::string::npos) << c.what << ": " << r.err;
      EXPECT_EQ(game.read("private/records.txt"), kPrivateRecords) << c.what;
      EXPECT_EQ(game.read("tracks/evil/records.000").find("PRIVATE LINE"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(r.err, "") << c.what;
      EXPECT_EQ(game.read("private/records.txt"), kPrivateBlanked) << c.what;
      EXPECT_EQ(game.read("tracks/evil/records.000"), kPrivateRecords) << c.what;
    }
  }
}

// A game folder shared with another user, owned by the user who runs the
// program: the demo track, and a private folder (0700) of the runner's
// with a private file (0600).
const std::string kPrivateNotes = "PRIVATE NOTES\r\n";

void shared_game(const ScratchDir& game, uid_t runner) {
  demo_game(game);
  game.write("private/notes.txt", kPrivateNotes);
  game.write("private/records.txt", kPrivateRecords);
  give_all(game.path(), runner);
  fs::permissions(game / "private/notes.txt", fs::perms(0600));
  fs::permissions(game / "private/records.txt", fs::perms(0600));
  fs::permissions(game / "private", fs::perms(0700));
  fs::permissions(game / "tracks", fs::perms(0777));
  fs::permissions(game.path(), fs::perms(0777));
}

// A records.csv that is a link owned by another user is not written
// through: the report says so and ends with status 2, and the file the
// link names keeps every byte. The console report is still complete. A link
// of the user's own, or of root's, is followed: the report goes into the
// file it names.
TEST(LapledgerHostile, ReportFileLinkOwnedByAnotherUserIsNotFollowed) {
  for (const LinkCase& c : link_cases()) {
    ScratchDir game;
    shared_game(game, c.runner);
    make_link("private/notes.txt", game / "records.csv", c.link_owner);
    fs::permissions(game.path(), fs::perms(c.folder_mode));

    const RunResult r = run_as(c.runner, lapledger_path(), {}, game.path());
    EXPECT_EQ(r.out, lapledger_run::kBanner + "demo" + lapledger_run::kDemoConsole) << c.what;
    EXPECT_TRUE(fs::is_symlink(game / "records.csv")) << c.what;
    if (c.refused) {
      EXPECT_EQ(r.status, 2) << c.what;
      EXPECT_EQ(r.err, "lapledger: records.csv: " + c.refusal + "\n") << c.what;
      EXPECT_EQ(game.read("private/notes.txt"), kPrivateNotes) << c.what;
    } else {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(game.read("private/notes.txt"), lapledger_run::kHeader + "demo" + lapledger_run::kDemoCsv) << c.what;
    }
  }
}

// A track folder of blankall that is a link owned by another user, to a
// private folder of the user's, is not followed: the track is refused with
// a message naming it, its records stay as they were and no backup is made
// there; the other tracks are blanked. A link of the user's own, or of
// root's, is followed: the folder it names is blanked.
TEST(LapledgerHostile, TrackFolderLinkOwnedByAnotherUserIsNotFollowed) {
  for (const LinkCase& c : link_cases()) {
    ScratchDir game;
    shared_game(game, c.runner);
    make_link("../private", game / "tracks/zz", c.link_owner);
    fs::permissions(game / "tracks", fs::perms(c.folder_mode));

    const RunResult r = run_as(c.runner, lapledger_path(), {"blankall"}, game.path());
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.out.find(lapledger_run::pair("zz")), std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(game.read("tracks/demo/records.txt"), kBlanked) << c.what;
    if (c.refused) {
      EXPECT_EQ(r.err, "lapledger: tracks/zz: " + c.refusal + "\n") << c.what;
      EXPECT_EQ(game.read("private/records.txt"), kPrivateRecords) << c.what;
      EXPECT_EQ(game.names("private"), (std::vector<std::string>{"notes.txt", "records.txt"})) << c.what;
    } else {
      EXPECT_EQ(r.err, "") << c.what;
      EXPECT_EQ(game.read("private/records.txt"), kPrivateBlanked) << c.what;
      EXPECT_EQ(game.read("private/records.000"), kPrivateRecords) << c.what;
    }
  }
}

// A records.000 that is no regular file, or a link to one, refuses that
// track with a message: nothing is created or replaced, records.txt stays
// as it was and the special file stays what it was. As root, each case runs
// as root and as the victim; the link to /dev/null only as the victim, so
// that a fault cannot take this machine's /dev/null.
TEST(LapledgerHostile, BackupThatIsNoRegularFileRefusesTheTrack) {
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0) << p; };
  const auto socket_file = [](const fs::path& p) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, p.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << p;
    close(fd);
  };
  const auto null_device = [](const fs::path& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << p; };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;  // the special file
    const char* link;                           // records.000 a link to it, or to this absolute path
    bool needs_root;                            // to make it
    bool as_root;                               // runs as root too
  } cases[] = {
      {"a FIFO", fifo, nullptr, false, true},
      {"a socket", socket_file, nullptr, false, true},
      {"a character device", null_device, nullptr, true, true},
      {"a link to a FIFO", fifo, "special", false, true},
      {"a link to a character device", null_device, "special", true, true},
      {"a link to /dev/null", nullptr, "/dev/null", false, false},
  };
  for (const auto& c : cases) {
    if (c.needs_root && !running_as_root()) continue;
    std::vector<uid_t> runners{unprivileged()};
    if (running_as_root() && c.as_root) runners.push_back(0);
    for (uid_t runner : runners) {
      const std::string label = std::string(c.what) + ", run by uid " + std::to_string(runner);
      ScratchDir game;
      fs::permissions(game.path(), fs::perms(0755));
      game.write("tracks/demo/records.txt", kRecords);
      const fs::path backup = game / "tracks/demo/records.000";
      if (c.make) c.make(c.link ? game / "tracks/demo/special" : backup);
      if (c.link) fs::create_symlink(c.link, backup);
      give_all(game.path(), runner);
      const fs::file_type kind = fs::symlink_status(backup).type();
      const fs::file_type named_kind = fs::status(backup).type();
      const std::vector<std::string> before = game.names("tracks/demo");

      const auto [ended, r] = run_for_at_most(std::chrono::seconds(10), runner, lapledger_path(), {"blanko", "demo"},
                                              game.path());
      EXPECT_TRUE(ended) << label;
      EXPECT_EQ(r.status, 1) << label;
      EXPECT_NE(r.err.find("records.000"), std::string::npos) << label << ": " << r.err;
      EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << label << ": " << r.err;
      EXPECT_EQ(game.read("tracks/demo/records.txt"), kRecords) << label;
      EXPECT_EQ(game.names("tracks/demo"), before) << label;
      EXPECT_EQ(fs::symlink_status(backup).type(), kind) << label;
      EXPECT_EQ(fs::status(backup).type(), named_kind) << label;
      EXPECT_TRUE(fs::is_character_file("/dev/null")) << label;
    }
  }
}

// A new backup gets the records file's permission bits, never those of the
// backup it replaces.
TEST(LapledgerHostile, BackupGetsTheRecordsFilesPermissionBits) {
  const struct {
    mode_t records;
    mode_t old_backup;
  } cases[] = {{0600, 0666}, {0640, 0600}};
  for (const auto& c : cases) {
    ScratchDir game;
    game.write("tracks/demo/records.txt", kRecords);
    game.write("tracks/demo/records.000", "an older backup\r\n");
    ASSERT_EQ(chmod((game / "tracks/demo/records.txt").c_str(), c.records), 0);
    ASSERT_EQ(chmod((game / "tracks/demo/records.000").c_str(), c.old_backup), 0);
    const RunResult r = lapledger_run::lapledger(game, {"blanko", "demo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(game.read("tracks/demo/records.000"), kRecords);
    struct stat st;
    ASSERT_EQ(stat((game / "tracks/demo/records.000").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.records) << std::oct << c.records << " over a backup of " << c.old_backup;
  }
}

// A read-only records file (mode 0444) never leaves a read-only backup:
// the backup gets the owner's write bit, so a rewrite refused to a user who
// may not write the records file blocks no retry once the user has made it
// writable (root writes it at once). Run as root too, when the test is.
TEST(LapledgerHostile, ReadOnlyRecordsLeaveABackupThatBlocksNoRetry) {
  std::vector<uid_t> runners{unprivileged()};
  if (running_as_root()) runners.push_back(0);
  for (uid_t runner : runners) {
    const std::string label = "run by uid " + std::to_string(runner);
    ScratchDir game;
    fs::permissions(game.path(), fs::perms(0755));
    game.write("tracks/demo/records.txt", kRecords);
    give_all(game.path(), runner);
    const fs::path records = game / "tracks/demo/records.txt";
    const fs::path backup = game / "tracks/demo/records.000";
    ASSERT_EQ(chmod(records.c_str(), 0444), 0);

    const RunResult first = run_as(runner, lapledger_path(), {"blanko", "demo"}, game.path());
    EXPECT_EQ(first.status, 1) << label;
    if (runner == 0) {
      EXPECT_EQ(first.err, "") << label;
      EXPECT_EQ(game.read("tracks/demo/records.txt"), kBlanked) << label;
    } else {
      EXPECT_EQ(first.err, "lapledger: tracks/demo/records.txt: it is read-only; not replaced\n") << label;
      EXPECT_EQ(game.read("tracks/demo/records.txt"), kRecords) << label;
    }
    struct stat st;
    ASSERT_EQ(stat(backup.c_str(), &st), 0) << label;
    EXPECT_EQ(st.st_mode & 07777, 0644u) << label;
    EXPECT_EQ(game.read("tracks/demo/records.000"), kRecords) << label;

    ASSERT_EQ(chmod(records.c_str(), 0644), 0);
    const RunResult retry = run_as(runner, lapledger_path(), {"blanko", "demo"}, game.path());
    EXPECT_EQ(retry.status, 1) << label;
    EXPECT_EQ(retry.err, "") << label;
    EXPECT_EQ(game.read("tracks/demo/records.txt"), kBlanked) << label;
    EXPECT_EQ(game.read("tracks/demo/records.000"), kRecords) << label;
  }
}

// A records file that is a link to a pseudo-file of size 0 that never ends
// reads as empty: the report shows the track as when it has no records
// file, and finishes.
TEST(LapledgerHostile, RecordsFileThatNeverEndsReadsAsEmpty) {
  ScratchDir game;
  demo_game(game);
  fs::remove(game / "tracks/demo/records.txt");
  const RunResult without = lapledger_run::lapledger(game);
  fs::create_symlink("/proc/self/pagemap", game / "tracks/demo/records.txt");
  const auto [ended, r] = run_for_at_most(std::chrono::seconds(10), geteuid(), lapledger_path(), {}, game.path());
  ASSERT_TRUE(ended) << "the report ran on for 10 seconds";
  EXPECT_EQ(r.status, without.status);
  EXPECT_EQ(r.out, without.out);
}

// A report still reading a records file that never ends, or that blocks
// (/proc/kmsg, which only root may read), ends within a second of SIGTERM.
TEST(LapledgerHostile, SigtermEndsAReportReadingAPseudoFile) {
  for (const char* target : {"/proc/self/pagemap", "/proc/kmsg"}) {
    if (std::string(target) == "/proc/kmsg" && !running_as_root()) continue;
    ScratchDir game;
    demo_game(game);
    fs::remove(game / "tracks/demo/records.txt");
    fs::create_symlink(target, game / "tracks/demo/records.txt");
    RunningProgram run(lapledger_path(), {}, game.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.kill(SIGTERM);
    EXPECT_TRUE(ended_within(run, std::chrono::seconds(1))) << target << ": still running a second after SIGTERM";
  }
}

// Blanking a records file that never ends ends soon, and no file in the
// track folder, the half-written ones included, grows past the few bytes
// the records file has: watched while it runs (the file-size limit only
// keeps a run-away copy from filling the disk).
TEST(LapledgerHostile, BlankingARecordsFileThatNeverEndsWritesNoMore) {
  ScratchDir game;
  fs::create_directories(game / "tracks/demo");
  fs::create_symlink("/proc/self/pagemap", game / "tracks/demo/records.txt");
  const auto largest_file = [&] {
    std::uintmax_t largest = 0;
    std::error_code failed;
    for (auto it = fs::directory_iterator(game / "tracks/demo", failed); it != fs::directory_iterator();
         it.increment(failed))
      if (it->symlink_status(failed).type() == fs::file_type::regular) {
        const std::uintmax_t size = fs::file_size(it->path(), failed);
        if (!failed) largest = std::max(largest, size);
      }
    return largest;
  };
  // ulimit -f counts 512-byte blocks: 64 MiB.
  RunningProgram run("/bin/sh", {"-c", "ulimit -f 131072; exec \"$0\" blanko demo", lapledger_path()}, game.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::uintmax_t largest = 0;
  while (!run.ended() && std::chrono::steady_clock::now() < deadline) {
    largest = std::max(largest, largest_file());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool ended = run.ended();
  run.kill();
  const RunResult r = run.wait();
  largest = std::max(largest, largest_file());
  EXPECT_TRUE(ended) << "blanko ran on for 10 seconds";
  EXPECT_EQ(r.status, 1);
  EXPECT_LE(largest, 64u) << "bytes in one file of the track folder; " << r.err;
  EXPECT_EQ(fs::read_symlink(game / "tracks/demo/records.txt"), "/proc/self/pagemap");
}

// An attacker's records file at 0666 in a shared game folder lends its
// bits to nothing of the victim's: the victim's backup of it takes the
// victim's umask (077 here). That backup moved onto records.csv, and a
// records.csv of the victim's own at 0666, lend theirs to no report
// either: others may write them beyond what the umask lets a new file be
// written. Nothing of the victim's is left readable or writable by others.
TEST(LapledgerHostile, BitsAreLentOnlyByTheUsersOwnFilesThatTheUmaskAllows) {
  if (!running_as_root()) GTEST_SKIP() << "needs a second user";
  const auto mode_of = [](const fs::path& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
  };
  const auto owner_of = [](const fs::path& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? st.st_uid : uid_t(-1);
  };
  // The victim runs Lapledger with the words given, under umask 077.
  const auto as_victim = [](const ScratchDir& game, const std::string& words) {
    return run_as(kVictim, "/bin/sh", {"-c", "umask 077 && exec \"$0\" " + words, lapledger_path()}, game.path());
  };
  ScratchDir game;
  make_folder(game.path(), kVictim, 0777);
  make_folder(game / "tracks", kVictim, 0777);
  make_folder(game / "tracks/demo", kAttacker, 0777);
  make_file(game / "tracks/demo/demo.txt", "LENGT 1522\r\nBLAP 30500\r\n", kAttacker, 0644);
  make_file(game / "tracks/demo/RECORDS.TXT", kRecords, kAttacker, 0666);

  RunResult r = as_victim(game, "blanko demo");
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_TRUE(game.exists("tracks/demo/records.000")) << r.err;
  EXPECT_EQ(owner_of(game / "tracks/demo/records.000"), kVictim);
  EXPECT_EQ(mode_of(game / "tracks/demo/records.000"), 0600u) << std::oct << mode_of(game / "tracks/demo/records.000");

  // The backup moved onto records.csv, as another user may move it in the
  // shared folder, and made 0666 as a careless tool would leave it.
  fs::rename(game / "tracks/demo/records.000", game / "records.csv");
  ASSERT_EQ(chmod((game / "records.csv").c_str(), 0666), 0);
  r = as_victim(game, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(owner_of(game / "records.csv"), kVictim);
  EXPECT_EQ(mode_of(game / "records.csv"), 0600u) << std::oct << mode_of(game / "records.csv");
  EXPECT_FALSE(readable_by(kAttacker, game / "records.csv"));
}
