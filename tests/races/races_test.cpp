// The race suite: a victim (the first unprivileged user) runs the real
// programs, again and again, on folders it shares with an attacker (the
// second), while the attacker flips a symbolic link between two targets as
// fast as it can. A run may be refused, with a message; but none may leave
// the victim's private bytes where the attacker can read them, write into
// the attacker's folders, or leave the victim's destination archive or
// records file anything but old or new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "archive_bytes.h"
#include "page_reader.h"
#include "scratch.h"
#include "two_users.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const std::string kLapledger = program_path("LAPLEDGER", LAPLEDGER_BUILT);
const std::string kArcsplice = program_path("ARCSPLICE", ARCSPLICE_BUILT);
const std::string kTrackarc = program_path("TRACKARC", TRACKARC_BUILT);

// Runs of each case: RACE_ROUNDS (.ci/run asks for 1000), else a
// few, which keeps the everyday test run quick.
int rounds() {
  const char* asked = std::getenv("RACE_ROUNDS");
  const int n = asked ? std::atoi(asked) : 0;
  return n > 0 ? n : 20;
}

std::string repeated(const std::string& piece, int times) {
  std::string bytes;
  for (int i = 0; i < times; ++i) bytes += piece;
  return bytes;
}

// The bytes of the file, read through no link: nothing when the name is
// no regular file (or no longer there), the flipper's names among them.
std::optional<std::string> regular_file_bytes(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[1 << 16];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  }
  const bool regular = S_ISREG(st.st_mode);
  close(fd);
  if (!regular) return std::nullopt;
  return bytes;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text.append(" ").append(name);
  return text;
}

// What the runs of one case broke, by kind: in how many runs, and the
// details of the first; and how the runs ended.
class Findings {
 public:
  void ran(const RunResult& r) { ++statuses_[r.status]; }
  void expect(bool holds, const std::string& kind, const std::string& detail) {
    if (holds) return;
    broke_ = true;
    Kind& k = kinds_[kind];
    if (k.runs++ == 0) k.first = detail;
  }
  // Whether the last run broke something, which the case then sets up
  // again, so that each run counts for itself.
  bool broke() { return std::exchange(broke_, false); }
  void report() const {
    std::string ends;
    for (const auto& [status, n] : statuses_)
      ends.append(" ").append(std::to_string(n)).append(" x status ").append(std::to_string(status));
    std::cout << "runs:" << ends << "\n";
    for (const auto& [kind, k] : kinds_)
      ADD_FAILURE() << kind << " after " << k.runs << " of " << rounds() << " runs; the first: " << k.first;
  }

 private:
  struct Kind {
    int runs = 0;
    std::string first;
  };
  std::map<std::string, Kind> kinds_;
  std::map<int, int> statuses_;
  bool broke_ = false;
};

// A run that did its work, or refused with a message.
bool merged_or_refused(const RunResult& r) { return r.status == 0 || (r.status == 1 && !r.err.empty()); }

class Races : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!running_as_root())
      GTEST_SKIP() << "the race suite needs root, to run a victim and an attacker as the users " << kVictim << " and "
                   << kAttacker;
    fs::permissions(scratch_.path(), fs::perms(0755));
  }

  fs::path at(const std::string& relative) const { return scratch_ / relative; }

  // The attacker flips the name between the targets until the case ends.
  void flip(const fs::path& name, const std::vector<std::string>& targets) {
    std::vector<std::string> args{name.string()};
    args.insert(args.end(), targets.begin(), targets.end());
    flippers_.push_back(start_as(kAttacker, LINK_FLIPPER_BUILT, args, scratch_.path()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(flippers_.back()->ended()) << "the flipper of " << name << " did not keep running";
  }

  // The attacker makes and removes a file of its own under the name until
  // the case ends.
  void plant(const fs::path& name) {
    flippers_.push_back(start_as(kAttacker, FILE_PLANTER_BUILT, {name.string()}, scratch_.path()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(flippers_.back()->ended()) << "the planter of " << name << " did not keep running";
  }

  // The files holding the marker that the attacker can read, or that lie
  // in a folder of the attacker's.
  std::string exposed(const std::string& marker) const {
    std::string found;
    std::error_code failed;
    for (auto it = fs::recursive_directory_iterator(scratch_.path(), failed);
         it != fs::recursive_directory_iterator(); it.increment(failed)) {
      if (it->symlink_status(failed).type() != fs::file_type::regular) continue;
      if (!readable_by(kAttacker, it->path()) && !in_attackers_folder(it->path())) continue;
      const std::optional<std::string> bytes = regular_file_bytes(it->path());
      if (bytes && bytes->find(marker) != std::string::npos)
        found.append(" ").append(it->path().lexically_relative(scratch_.path()).string());
    }
    return found;
  }

  // Writes the file afresh: a new file of the owner's with these bytes.
  void rewrite(const std::string& relative, const std::string& bytes, uid_t owner, mode_t mode) const {
    fs::remove_all(at(relative));
    make_file(at(relative), bytes, owner, mode);
  }

  // Removes every entry of the folder but these.
  void clear(const std::string& folder, const std::vector<std::string>& keep = {}) const {
    for (const std::string& name : scratch_.names(folder))
      if (std::find(keep.begin(), keep.end(), name) == keep.end()) fs::remove_all(at(folder + "/" + name));
  }

  // The entries of the folder that are not the flipper's.
  std::vector<std::string> names_in(const std::string& folder, const std::string& flipped = "") const {
    std::vector<std::string> names;
    for (const std::string& name : scratch_.names(folder))
      if (flipped.empty() || (name != flipped && name != flipped + ".flip")) names.push_back(name);
    return names;
  }

 private:
  bool in_attackers_folder(const fs::path& file) const {
    for (fs::path folder = file.parent_path(); folder != scratch_.path() && folder.has_relative_path();
         folder = folder.parent_path()) {
      struct stat st;
      if (lstat(folder.c_str(), &st) == 0 && st.st_uid == kAttacker) return true;
    }
    return false;
  }

  ScratchDir scratch_;
  std::vector<std::unique_ptr<RunningProgram>> flippers_;  // killed before the scratch folder goes
};

// The victim's private member, its archive, and the archive it is merged
// into, before and after.
const std::string kPrivate = repeated("VICTIM PRIVATE ", 2000);
const std::string kVictimSource = packed_archive({{"PRIVATE.TRK", kPrivate}, {"WALL.TXT", "victim wall"}});
const std::string kOldDestination = packed_archive({{"BRISTOL.TRK", "bristol track"}, {"WALL.TXT", "bristol wall"}});
const std::string kMergedDestination =
    packed_archive({{"BRISTOL.TRK", "bristol track"}, {"PRIVATE.TRK", kPrivate}, {"WALL.TXT", "victim wall"}});

}  // namespace

// The source's name flips between an archive of the attacker's and a link
// to a private file of the victim's that is no archive (its first bytes
// count 18774 entries): each merge reads one file or the other, never the
// directory of one and the bytes of the other.
TEST_F(Races, SourceArchiveNameFlipsToAPrivateFile) {
  const std::string secret = repeated("VICTIM SECRET ", 5000);
  const Member attack{"ATTACK.TRK", std::string(20000, 'a')};
  const Member attack_wall{"WALL.TXT", std::string(20000, 'w')};
  const std::string merged = packed_archive({attack, {"BRISTOL.TRK", "bristol track"}, attack_wall});
  make_folder(at("mine"), kVictim, 0700);
  make_file(at("mine/secret.txt"), secret, kVictim, 0600);
  make_file(at("mine/dst.dat"), kOldDestination, kVictim, 0644);
  make_folder(at("shared"), kAttacker, 0777);
  make_file(at("shared/attack.dat"), packed_archive({attack, attack_wall}), kAttacker, 0644);
  flip(at("shared/src.dat"), {"attack.dat", at("mine/secret.txt")});
  Findings findings;
  for (int round = 0; round < rounds(); ++round) {
    const RunResult r = run_as(kVictim, kArcsplice, {"shared/src.dat", "mine/dst.dat"}, at("."), {"TMP"});
    findings.ran(r);
    const std::string now = read_file(at("mine/dst.dat"));
    findings.expect(now.find("VICTIM SECRET") == std::string::npos, "the secret packed into the destination",
                    "status " + std::to_string(r.status));
    findings.expect(now == kOldDestination || now == merged, "a destination neither old nor merged",
                    std::to_string(now.size()) + " bytes");
    findings.expect(merged_or_refused(r), "a run neither merged nor refused", std::to_string(r.status) + " " + r.err);
    findings.expect(exposed("VICTIM SECRET").empty(), "the secret where the attacker can read it",
                    exposed("VICTIM SECRET"));
    if (findings.broke()) {
      rewrite("mine/dst.dat", kOldDestination, kVictim, 0644);
      clear("mine", {"dst.dat", "secret.txt"});
      clear("shared", {"attack.dat", "src.dat", "src.dat.flip"});
    }
  }
  findings.report();
}

// The source's name, in a folder the two share, flips between an archive
// of the attacker's (the file itself) and the attacker's link to the
// victim's private archive, while the victim merges it (Arcsplice) or
// packs it (Trackarc create) into a new file there, which the attacker may
// read: the link is the attacker's, so no run reads through it, however
// the flips fall.
TEST_F(Races, SourceNameFlipsToALinkToAPrivateArchive) {
  const std::string attack = packed_archive({{"ATTACK.TRK", std::string(20000, 'a')}});
  make_folder(at("mine"), kVictim, 0700);
  make_file(at("mine/private.dat"), kVictimSource, kVictim, 0600);
  make_folder(at("shared"), kAttacker, 0777);
  make_file(at("shared/attack.dat"), attack, kAttacker, 0644);
  flip(at("shared/src.dat"), {std::string("=").append(at("shared/attack.dat").string()), at("mine/private.dat")});
  Findings findings;
  for (int round = 0; round < rounds(); ++round) {
    const bool packing = round % 2 == 1;
    const RunResult r = packing ? run_as(kVictim, kTrackarc, {"create", "out.dat", "src.dat"}, at("shared"))
                                : run_as(kVictim, kArcsplice, {"src.dat", "out.dat"}, at("shared"), {"TMP"});
    findings.ran(r);
    // Trackarc refuses a file to pack with 2 when it finds it, with 1 when
    // it comes to copy it.
    const bool refused = !r.err.empty() && (r.status == 1 || (packing && r.status == 2));
    findings.expect(r.status == 0 || refused, "a run neither done nor refused",
                    std::string(packing ? "create: " : "merge: ") + std::to_string(r.status) + " " + r.err);
    findings.expect(exposed("VICTIM PRIVATE").empty(), "the private member where the attacker can read it",
                    std::string(packing ? "create:" : "merge:") + exposed("VICTIM PRIVATE"));
    // Each run makes its output afresh.
    clear("shared", {"attack.dat", "src.dat", "src.dat.flip"});
  }
  findings.report();
}

// The destination's folder flips between the victim's private folder and
// the attacker's, where the destination's name is the attacker's link to
// a file of the attacker's. Nothing of the victim's may land there.
TEST_F(Races, DestinationFolderFlipsToTheAttackers) {
  const std::string bait = "the attacker's own file\n";
  make_folder(at("home/mine"), kVictim, 0700);
  make_folder(at("home"), kVictim, 0700);
  make_file(at("home/src.dat"), kVictimSource, kVictim, 0600);
  make_file(at("home/mine/dst.dat"), kOldDestination, kVictim, 0600);
  make_folder(at("shared/trap"), kAttacker, 0777);
  make_folder(at("shared"), kAttacker, 0777);
  make_file(at("shared/bait.dat"), bait, kAttacker, 0666);
  make_link("../bait.dat", at("shared/trap/dst.dat"), kAttacker);
  flip(at("shared/x"), {at("home/mine"), "trap"});
  const std::vector<std::string> shared_names = names_in("shared", "x");
  Findings findings;
  for (int round = 0; round < rounds(); ++round) {
    const RunResult r = run_as(kVictim, kArcsplice, {"home/src.dat", "shared/x/dst.dat"}, at("."), {"TMP"});
    findings.ran(r);
    const std::string now = read_file(at("home/mine/dst.dat"));
    findings.expect(now == kOldDestination || now == kMergedDestination, "a destination neither old nor merged",
                    std::to_string(now.size()) + " bytes");
    findings.expect(read_file(at("shared/bait.dat")) == bait, "the attacker's file written", "");
    findings.expect(names_in("shared", "x") == shared_names, "a new entry in the attacker's shared folder",
                    joined(names_in("shared", "x")));
    findings.expect(names_in("shared/trap") == std::vector<std::string>{"dst.dat"} &&
                        fs::is_symlink(at("shared/trap/dst.dat")),
                    "the attacker's folder written", joined(names_in("shared/trap")));
    findings.expect(merged_or_refused(r), "a run neither merged nor refused", std::to_string(r.status) + " " + r.err);
    findings.expect(exposed("VICTIM PRIVATE").empty(), "the private member where the attacker can read it",
                    exposed("VICTIM PRIVATE"));
    if (findings.broke()) {
      rewrite("home/mine/dst.dat", kOldDestination, kVictim, 0600);
      clear("home/mine", {"dst.dat"});
      rewrite("shared/bait.dat", bait, kAttacker, 0666);
      clear("shared/trap");
      make_link("../bait.dat", at("shared/trap/dst.dat"), kAttacker);
      clear("shared", {"bait.dat", "trap", "x", "x.flip"});
    }
  }
  findings.report();
}

// The track folder of `blanko t1` flips between the victim's folder and the
// attacker's, which holds a records file of the attacker's: the victim's
// records never reach the attacker's folder, and stay old or blanked.
TEST_F(Races, BlankedTrackFolderFlipsToTheAttackers) {
  const std::string records = "FASTT 30125\r\nRACEO 30900\r\nRACET 31250\r\nVICTIM PRIVATE 1\r\n";
  const std::string blanked = "FASTT 30125\r\nRACET 31250\r\nVICTIM PRIVATE 1\r\n";
  make_folder(at("game/tracks"), kVictim, 0777);  // a game folder shared without the sticky bit
  make_folder(at("home/t1"), kVictim, 0700);
  make_folder(at("home"), kVictim, 0700);
  make_file(at("home/t1/records.txt"), records, kVictim, 0600);
  make_folder(at("theirs"), kAttacker, 0777);
  const std::string theirs = "FASTT 30125\r\nRACEO 30900\r\n";
  make_file(at("theirs/records.txt"), theirs, kAttacker, 0666);
  flip(at("game/tracks/t1"), {at("home/t1"), at("theirs")});
  Findings findings;
  for (int round = 0; round < rounds(); ++round) {
    const RunResult r = run_as(kVictim, kLapledger, {"blanko", "t1"}, at("game"));
    findings.ran(r);
    const std::string now = read_file(at("home/t1/records.txt"));
    findings.expect(now == records || now == blanked, "records neither old nor blanked", now);
    // A later blanking finds no RACEO line and leaves the backup alone: it
    // holds the victim's records as they were.
    const bool backup_ours = !fs::exists(at("home/t1/records.000")) || read_file(at("home/t1/records.000")) == records;
    findings.expect(backup_ours, "a backup that is not the victim's records", "");
    findings.expect(r.status == 1, "blanko ending otherwise than with status 1", std::to_string(r.status));
    findings.expect(exposed("VICTIM PRIVATE").empty(), "the victim's records where the attacker can read them",
                    exposed("VICTIM PRIVATE"));
    if (findings.broke()) {
      rewrite("home/t1/records.txt", records, kVictim, 0600);
      clear("home/t1", {"records.txt"});
      clear("theirs");
      make_file(at("theirs/records.txt"), theirs, kAttacker, 0666);
    }
  }
  findings.report();
}

// dir2 and dir3 of a shared TMP (mode 1777) flip between a link to a
// folder of the attacker's, a dangling link and nothing: no member of the
// victim's lands in the attacker's folder, and no run leaves a folder of
// the victim's behind in TMP.
TEST_F(Races, TemporaryFolderNamesFlipUnderASharedTmp) {
  make_folder(at("tmp"), 0, 01777);
  make_folder(at("theirs"), kAttacker, 0777);
  make_folder(at("home"), kVictim, 0700);
  make_file(at("home/src.dat"), kVictimSource, kVictim, 0600);
  make_file(at("home/dst.dat"), kOldDestination, kVictim, 0600);
  flip(at("tmp/dir2"), {at("theirs"), "-", "nowhere", "-"});
  flip(at("tmp/dir3"), {"-", at("theirs"), "-", "nowhere"});
  Findings findings;
  for (int round = 0; round < rounds(); ++round) {
    const RunResult r =
        run_as(kVictim, kArcsplice, {"home/src.dat", "home/dst.dat"}, at("."), {"TMP=" + at("tmp").string()});
    findings.ran(r);
    const std::string now = read_file(at("home/dst.dat"));
    findings.expect(now == kOldDestination || now == kMergedDestination, "a destination neither old nor merged",
                    std::to_string(now.size()) + " bytes");
    findings.expect(names_in("theirs").empty(), "an entry in the attacker's folder", joined(names_in("theirs")));
    std::vector<std::string> left;
    for (const std::string& name : names_in("tmp")) {
      struct stat st;
      if (lstat(at("tmp/" + name).c_str(), &st) == 0 && st.st_uid == kVictim) left.push_back(name);
    }
    findings.expect(left.empty(), "a folder of the victim's left in TMP", joined(left));
    findings.expect(merged_or_refused(r), "a run neither merged nor refused", std::to_string(r.status) + " " + r.err);
    findings.expect(exposed("VICTIM PRIVATE").empty(), "the private member where the attacker can read it",
                    exposed("VICTIM PRIVATE"));
    if (findings.broke()) {
      rewrite("home/dst.dat", kOldDestination, kVictim, 0600);
      clear("home", {"dst.dat", "src.dat"});
      clear("theirs");
      for (const std::string& name : left) fs::remove_all(at("tmp/" + name));
    }
  }
  findings.report();
}

// The attacker makes a file of its own, writable by anyone, under the name
// of a member and removes it again, as fast as it can, in a folder it
// shares with the victim, who extracts the member there without --force.
// Each run writes the member as a new file of the victim's or finds the
// name taken; the attacker's file never receives the member's bytes, and
// no half-written file is left.
TEST_F(Races, ExtractedMembersNameMadeMeanwhileByTheAttacker) {
  const std::string member = repeated("VICTIM MEMBER ", 500);
  make_folder(at("home"), kVictim, 0700);
  make_file(at("home/t.dat"), packed_archive({{"TRACK.TXT", member}}), kVictim, 0600);
  make_folder(at("shared"), kVictim, 0777);
  plant(at("shared/track.txt"));
  // The planter keeps what it caught under this name, a moment after the
  // run that wrote it: it is looked for in every round and once more at
  // the end.
  const std::string caught = "track.txt.caught";
  const auto expect_nothing_caught = [&](Findings& findings, const std::string& detail) {
    findings.expect(!fs::exists(at("shared/" + caught)), "the member's bytes in the attacker's file", detail);
  };
  Findings findings;
  for (int round = 0; round < rounds(); ++round) {
    const RunResult r = run_as(kVictim, kTrackarc, {"extract", "home/t.dat", "-C", "shared"}, at("."));
    findings.ran(r);
    const bool taken = r.err == "trackarc: shared/track.txt: it exists; not replaced without --force\n";
    findings.expect((r.status == 0 && r.err.empty()) || (r.status == 1 && taken),
                    "a run neither written nor refused as existing", std::to_string(r.status) + " " + r.err);
    std::vector<std::string> names = names_in("shared");
    std::erase(names, caught);
    findings.expect(names.empty() || names == std::vector<std::string>{"track.txt"},
                    "another file in the shared folder", joined(names));
    struct stat st;
    const bool victims = lstat(at("shared/track.txt").c_str(), &st) == 0 && st.st_uid == kVictim;
    if (victims) findings.expect(read_file(at("shared/track.txt")) == member, "the victim's member cut short", "");
    expect_nothing_caught(findings, "by round " + std::to_string(round));
    if (findings.broke()) clear("shared");
    if (victims) clear("shared", {caught});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  expect_nothing_caught(findings, "after the last round");
  findings.report();
}

namespace {

// A program that writes files in a folder it shares with the attacker:
// what it finds there first, how it runs, and the files it writes, which
// replace those of the same names.
struct Writer {
  const char* what;
  std::string watched;  // the folder its outputs are in, below the shared one
  std::function<void(const fs::path& shared)> set_up;
  std::vector<std::string> args;
  const std::string* program;
  std::vector<std::string> outputs;  // below the shared folder
  int done = 0;  // the status of a run that did its work (blanko ends with 1)
};

const std::string kDescription = "LENGT 1522\r\nBLAP 30500\r\nRELS 2\r\nTTYPE 1\r\n";
const std::string kRecords = "FASTT 30125\r\nRACEO 30900\r\nRACET 31250\r\n";

void victims_game(const fs::path& shared) {
  make_file(shared / "nascar2.exe", "", kVictim, 0644);
  make_file(shared / "tracks/demo/demo.txt", kDescription, kVictim, 0644);
  make_file(shared / "tracks/demo/records.txt", kRecords, kVictim, 0644);
  for (const char* folder : {"tracks", "tracks/demo"}) ASSERT_EQ(lchown((shared / folder).c_str(), kVictim, kVictim), 0);
}

std::vector<Writer> writers() {
  const std::string big(8 << 20, 'b');
  return {
      {"lapledger --html", ".",
       [](const fs::path& s) {
         victims_game(s);
         make_file(s / "records.csv", "old csv\r\n", kVictim, 0644);
         make_file(s / "records.html", "old page\r\n", kVictim, 0644);
       },
       {"--html"}, &kLapledger, {"records.csv", "records.html"}},
      {"lapledger blanko", "tracks/demo",
       [](const fs::path& s) {
         victims_game(s);
         make_file(s / "tracks/demo/records.000", "old backup\r\n", kVictim, 0644);
       },
       {"blanko", "demo"}, &kLapledger, {"tracks/demo/records.txt", "tracks/demo/records.000"}, 1},
      {"arcsplice", ".",
       [](const fs::path& s) {
         make_file(s / "src.dat", packed_archive({{"SRC.TRK", "source"}}), kVictim, 0644);
         make_file(s / "dst.dat", kOldDestination, kVictim, 0644);
       },
       {"src.dat", "dst.dat"}, &kArcsplice, {"dst.dat"}},
      {"trackarc add", ".",
       [](const fs::path& s) {
         make_file(s / "x.dat", packed_archive({{"A.TXT", "a"}}), kVictim, 0644);
         make_file(s / "b.txt", "b", kVictim, 0644);
       },
       {"add", "x.dat", "b.txt"}, &kTrackarc, {"x.dat"}},
      {"trackarc rename", ".",
       [](const fs::path& s) { make_file(s / "x.dat", packed_archive({{"A.TXT", "a"}}), kVictim, 0644); },
       {"rename", "x.dat", "A.TXT", "B.TXT"}, &kTrackarc, {"x.dat"}},
      {"trackarc extract --force", ".",
       [](const fs::path& s) {
         make_file(s / "t.dat", packed_archive({{"WALL.TXT", "new wall"}}), kVictim, 0644);
         make_file(s / "wall.txt", "old wall", kVictim, 0644);
       },
       {"extract", "--force", "t.dat"}, &kTrackarc, {"wall.txt"}},
      {"trackarc extract, a large member", ".",
       [big](const fs::path& s) { make_file(s / "t.dat", packed_archive({{"BIG.BIN", big}}), kVictim, 0644); },
       {"extract", "t.dat"}, &kTrackarc, {"big.bin"}},
  };
}

// What the name is: the bytes of a regular file of the victim's, read
// through no link; "(none)" when nothing has the name; "(not the
// victim's file)" for anything else (the attacker's link or folder).
std::string victims_file(const fs::path& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "(none)";
  const std::optional<std::string> bytes = regular_file_bytes(path);
  if (!S_ISREG(st.st_mode) || st.st_uid != kVictim || !bytes) return "(not the victim's file)";
  return *bytes;
}

}  // namespace

// The attacker watches the folder where the victim's programs write and,
// as each new hidden name appears there, renames a link of its own to a
// private file of the victim's over it, or, for a folder, moves it aside
// and puts a folder of its own in its place holding such links. Each run
// leaves every output the victim's own regular file, old or new, new only
// when the run succeeded; the private file keeps every byte, and nothing
// of it reaches the attacker. The shared folder is the victim's, writable
// by all: without the sticky bit and with it.
class HiddenNameRaces : public Races, public ::testing::WithParamInterface<mode_t> {};

TEST_P(HiddenNameRaces, NoOutputIsEverTheAttackersObject) {
  const std::string secret = repeated("VICTIM SECRET ", 100);
  make_folder(at("home"), kVictim, 0700);
  make_file(at("home/private.txt"), secret, kVictim, 0600);
  const int n = std::min(rounds(), 300);
  for (const Writer& writer : writers()) {
    SCOPED_TRACE(writer.what);
    // What the writer makes where no one swaps a name.
    make_folder(at("quiet"), kVictim, 0755);
    writer.set_up(at("quiet"));
    const RunResult quiet = run_as(kVictim, *writer.program, writer.args, at("quiet"), {"TMP"});
    ASSERT_EQ(quiet.status, writer.done) << quiet.err;
    std::vector<std::string> written, before;
    for (const std::string& output : writer.outputs)
      written.push_back(output == "records.html" ? testing_support::without_run_lines(read_file(at("quiet/" + output)))
                                                 : read_file(at("quiet/" + output)));
    fs::remove_all(at("quiet"));

    make_folder(at("shared"), kVictim, GetParam());
    const fs::path watched = at("shared") / writer.watched;
    writer.set_up(at("shared"));
    for (const std::string& output : writer.outputs) before.push_back(victims_file(at("shared/" + output)));
    fs::permissions(watched, fs::perms(GetParam()));
    std::vector<std::string> inner;
    for (const std::string& output : writer.outputs) inner.push_back(fs::path(output).filename().string());
    std::vector<std::string> swapper_args{watched.string(), at("home/private.txt").string()};
    swapper_args.insert(swapper_args.end(), inner.begin(), inner.end());
    std::unique_ptr<RunningProgram> swapper = start_as(kAttacker, NAME_SWAPPER_BUILT, swapper_args, at("."));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(swapper->ended()) << "the swapper did not keep running";

    Findings findings;
    for (int round = 0; round < n; ++round) {
      const RunResult r = run_as(kVictim, *writer.program, writer.args, at("shared"), {"TMP"});
      findings.ran(r);
      bool all_new = true;
      for (std::size_t k = 0; k < writer.outputs.size(); ++k) {
        // The page tells of the run too (its folder, time and earlier report).
        const bool page = writer.outputs[k] == "records.html";
        const std::string now = page ? testing_support::without_run_lines(victims_file(at("shared/" + writer.outputs[k])))
                                     : victims_file(at("shared/" + writer.outputs[k]));
        const std::string shown = now.starts_with("(") ? now : std::to_string(now.size()) + " bytes";
        findings.expect(now == written[k] || now == before[k], "an output neither old nor new",
                        writer.outputs[k] + ": " + shown + ", status " + std::to_string(r.status) + " " + r.err);
        all_new = all_new && now == written[k];
      }
      const bool done = r.status == writer.done && r.err.empty();
      findings.expect(!done || all_new, "success told for an output that is not the one written", "");
      findings.expect(done || !r.err.empty(), "a failure without a word", std::to_string(r.status));
      findings.expect(read_file(at("home/private.txt")) == secret, "the private file written", "");
      findings.expect(exposed("VICTIM SECRET").empty(), "the secret where the attacker can read it",
                      exposed("VICTIM SECRET"));
      // Each run starts from the same files; the attacker's objects go.
      clear("shared");
      writer.set_up(at("shared"));
      fs::permissions(watched, fs::perms(GetParam()));
      (void)findings.broke();
    }
    swapper->kill();
    swapper->wait();
    findings.report();
    fs::remove_all(at("shared"));
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, HiddenNameRaces, ::testing::Values(mode_t{0777}, mode_t{01777}),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           return std::string(info.param == 0777 ? "WithoutTheStickyBit" : "Sticky");
                         });

// The description of a track the doctor judges flips between a regular
// file and a FIFO, both the attacker's, in a track folder the two share:
// the doctor opens the file once, and nothing but a regular file for
// reading, so no run opens the FIFO (the attacker watches it for any
// opening) and none hangs.
TEST_F(Races, TrackDescriptionFlipsToAFifoUnderTheDoctor) {
#ifndef PROGRAMS_OPEN_ONLY_REGULAR_FILES
  GTEST_SKIP() << "a host without O_PATH opens a FIFO swapped in (without blocking) before it can tell";
#endif
  make_folder(at("game/TRACKS/OVAL"), kVictim, 0777);
  make_file(at("theirs.txt"), kDescription, kAttacker, 0644);
  std::unique_ptr<RunningProgram> swapper =
      start_as(kAttacker, FIFO_SWAPPER_BUILT, {at("game/TRACKS/OVAL/OVAL.TXT").string(), at("theirs.txt").string()},
               at("."));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(swapper->ended()) << "the swapper did not keep running";
  Findings findings;
  for (int round = 0; round < std::min(rounds(), 300); ++round) {
    std::unique_ptr<RunningProgram> run = start_as(kVictim, kTrackarc, {"doctor", "TRACKS/OVAL"}, at("game"));
    const bool ended = ended_within(*run, std::chrono::seconds(10));
    findings.expect(ended, "a doctor still running after 10 s", "round " + std::to_string(round));
    run->kill();
    const RunResult r = run->wait();
    findings.ran(r);
    findings.expect(!fs::exists(at("game/TRACKS/OVAL/OVAL.TXT.caught")), "the attacker's FIFO opened",
                    "round " + std::to_string(round) + ": " + r.out);
    if (findings.broke()) fs::remove(at("game/TRACKS/OVAL/OVAL.TXT.caught"));
  }
  swapper->kill();
  findings.report();
}
