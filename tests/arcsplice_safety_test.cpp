// Arcsplice end to end when a merge cannot complete: it is abandoned with
// exit status 1 and one line on standard error, the destination stays byte
// for byte as it was, and nothing is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "arcsplice_fixtures.h"
#include "windows_under_wine.h"

namespace {

using namespace arcsplice_test;
using testing_support::raw_archive;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::snapshot;

// An archive of `count` empty members named <tag>0 ... <tag><count - 1>.
std::string numbered_archive(char tag, int count) {
  std::vector<testing_support::RawEntry> entries;
  for (int i = 0; i < count; ++i) {
    std::string name(1, tag);
    name += std::to_string(i);
    entries.push_back({name, 0, 0});
  }
  return raw_archive(std::uint16_t(count), entries);
}

// An archive of `count` members named <tag>0 ... that all share one stretch
// of `size` bytes: gigabytes claimed by a file of a few megabytes that
// holds every one of them.
std::string shared_bytes_archive(char tag, int count, std::uint32_t size) {
  std::vector<testing_support::RawEntry> entries;
  const std::uint32_t start = 2 + 27 * std::uint32_t(count);
  for (int i = 0; i < count; ++i) entries.push_back({tag + std::to_string(i), size, start});
  return raw_archive(std::uint16_t(count), entries, std::string(size, tag));
}

}  // namespace

TEST(ArcspliceSafety, AbandonedMergeChangesNothing) {
  const std::string kFolder = "<folder>";  // a folder in the archive's place
  const std::string kNoArchive = "not a track archive: the file ends inside its directory";
  // Long enough to hold whole directory entries, with CR LF in their names.
  const std::string kTextFile =
      "LENGT 1522\r\nBLAP 30500\r\nRELS 2\r\nTTYPE 1\r\nA track description, not an archive.\r\n";
  const struct {
    const char* what;
    std::optional<std::string> source;       // atlanta.dat, absent when none
    std::optional<std::string> destination;  // BRISTOL.DAT
    std::string error;                       // after "arcsplice: "
    bool host_reason = false;                // the host's reason follows, as ": <reason>"
    std::vector<std::string> track_names = {};
  } cases[] = {
      {"source cannot be opened", std::nullopt, kBristol, "atlanta.dat: cannot open", true},
      {"source directory ends early", raw_archive(3, {{"A.TRK", 0, 0}, {"B.TRK", 0, 0}}), kBristol,
       "atlanta.dat: " + kNoArchive},
      {"destination directory ends early", kAtlanta, kBristol.substr(0, 40), "BRISTOL.DAT: " + kNoArchive},
      {"destination too short for entry_count", kAtlanta, "\x01", "BRISTOL.DAT: " + kNoArchive},
      {"source entry_count far past the end of the file", raw_archive(2000, {{"A.TRK", 0, 0}}), kBristol,
       "atlanta.dat: " + kNoArchive},
      // Told as such, not by the first odd name its lines would make.
      {"source that is a text file", "hello\r\nworld\r\n", kBristol, "atlanta.dat: " + kNoArchive},
      {"source that is a longer text file", kTextFile, kBristol, "atlanta.dat: " + kNoArchive},
      // Damaged: an archive that does not wholly hold a member is merged
      // neither way, not even where a later member would replace it.
      {"source cut short inside a member", testing_support::cut_short_download(), kBristol,
       "atlanta.dat: member \"SKY.3DO\" is cut short: 1673 bytes of it lie past the end of the file"},
      {"source of 29 bytes claiming 2 GiB", testing_support::tiny_archive_claiming_2_gib(), kBristol,
       "atlanta.dat: member \"TINY.TRK\" is cut short: 2147483648 bytes of it lie past the end of the file"},
      {"source member that starts past the end", raw_archive(2, {{"A.TRK", 1, 56}, {"B.TRK", 4, 5000}}, "a"), kBristol,
       "atlanta.dat: member \"B.TRK\" is cut short: 4 bytes of it lie past the end of the file"},
      {"destination cut short inside a member", kAtlanta, kBristol.substr(0, kBristol.size() - 5),
       "BRISTOL.DAT: member \"WALL.TXT\" is cut short: 5 bytes of it lie past the end of the file"},
      {"destination member replaced by the source's", packed_archive({kAtlantaTrack}),
       raw_archive(1, {{"ATLANTA.TRK", 100, 29}}, "short"),
       "BRISTOL.DAT: member \"ATLANTA.TRK\" is cut short: 95 bytes of it lie past the end of the file"},
      {"source that is a PCX picture", testing_support::pcx_picture(), kBristol,
       "atlanta.dat: member \"\\xAAUUUUU\\xFFU\\xFFUU\\xFF\\xFF\" is cut short: 2863268010 bytes of it lie past the end of the file"},
      {"destination that is a web page", kAtlanta, testing_support::web_page(),
       "BRISTOL.DAT: member \"ml>\\n<html><he\" is cut short: 1348031555 bytes of it lie past the end of the file"},
      {"destination that is a folder", kAtlanta, kFolder, "BRISTOL.DAT: cannot open", true},
      {"source member that would leave the folder", packed_archive({kAtlantaTrack, {"../EVIL", "x"}}), kBristol,
       "atlanta.dat: member name \"../evil\" cannot be a file"},
      {"source member named for a Windows device", packed_archive({kAtlantaTrack, {"CON.TXT", "x"}}), kBristol,
       "atlanta.dat: member name \"con.txt\" cannot be a file"},
      {"source claiming more than 4 GiB - 1 bytes", shared_bytes_archive('S', 32767, 131080), kBristol,
       "atlanta.dat: its members add up to more than 4 GiB - 1 bytes"},
      {"renamed member name too long to pack",
       kAtlanta,
       kBristol,
       "track names atlanta bristolmotor: member name \"BRISTOLMOTOR.TRK\" is longer than 12 characters",
       false,
       {"atlanta", "bristolmotor"}},
      // Blamed on the archive that stores it, not on the one packed.
      {"name of 13 characters stored in the source", raw_archive(1, {{"THIRTEEN.TEXT", 0, 0}}), kBristol,
       "atlanta.dat: member name \"THIRTEEN.TEXT\" is longer than 12 characters"},
      // Checked together, before a byte is written.
      {"members of 4 GiB - 1 bytes with the directory still to come", shared_bytes_archive('S', 2420, 1774779),
       kBristol, "BRISTOL.DAT: the merged archive would pass 4 GiB - 1 bytes"},
      {"archives under 4 GiB each, more together", shared_bytes_archive('S', 1200, 2000000),
       shared_bytes_archive('D', 1200, 2000000), "BRISTOL.DAT: the merged archive would pass 4 GiB - 1 bytes"},
      {"more than 2427 members together", numbered_archive('S', 1300), numbered_archive('D', 1300),
       "BRISTOL.DAT: the merged archive would hold more than 2427 members"},
      {"a member that would leave the folder, told before what the packing refuses", kAtlanta,
       packed_archive({kBristolTrack, {"../EVIL", "x"}}),
       "BRISTOL.DAT: member name \"../evil\" cannot be a file", false, {"atlanta", "bristolmotor"}},
      // A name that would clear the screen is shown escaped, whether the
      // archive stores it (lower-cased on the way out) or it was typed.
      {"source member named ESC [ 2 J x", packed_archive({kAtlantaTrack, {"\x1b[2Jx", "x"}}), kBristol,
       "atlanta.dat: member name \"\\e[2jx\" cannot be a file"},
      {"destination track name ESC [ 2 J x", kAtlanta, kBristol,
       "track names atlanta \\e[2Jx: member name \"\\e[2Jx.trk\" cannot be a file", false, {"atlanta", "\x1b[2Jx"}},
      // Nor can a C1 control byte (0x9B, the 8-bit CSI of some terminals).
      {"source member named CSI ESC", packed_archive({kAtlantaTrack, {"\x9b\x1b", "x"}}), kBristol,
       "atlanta.dat: member name \"\\x9B\\e\" cannot be a file"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (c.source) dir.write("atlanta.dat", *c.source);
    if (c.destination == kFolder)
      dir.write("BRISTOL.DAT/inside", "x");
    else if (c.destination)
      dir.write("BRISTOL.DAT", *c.destination);
    const auto before = snapshot(dir);
    std::vector<std::string> args{"atlanta.dat", "BRISTOL.DAT"};
    args.insert(args.end(), c.track_names.begin(), c.track_names.end());
    RunResult r = arcsplice(dir, args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, testing_support::shown("./dir2")) << c.what;
    if (c.host_reason)
      EXPECT_TRUE(testing_support::is_diagnostic(r.err, "arcsplice: " + c.error)) << c.what;
    else
      EXPECT_EQ(r.err, "arcsplice: " + c.error + "\n") << c.what;
    EXPECT_EQ(snapshot(dir), before) << c.what;
  }
}

// A destination named like the temporary folder: its name is taken, in
// any case, so the merge works in dir3 and writes DIR2.
TEST(ArcspliceSafety, TemporaryFolderIsNeverTheDestination) {
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  RunResult r = arcsplice(dir, {"atlanta.dat", "DIR2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, testing_support::shown("./dir3"));
  EXPECT_EQ(dir.read("DIR2"), kAtlanta);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"DIR2", "atlanta.dat"}));
}

TEST(ArcspliceSafety, DestinationFolderThatDoesNotExist) {
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  RunResult r = arcsplice(dir, {"atlanta.dat", "missing\\BRISTOL.DAT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "arcsplice: missing: the destination's folder does not exist\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"atlanta.dat"}));
}

// A TMP that names something in which no folder can be made abandons the
// merge, the path named in the message: a file, and a name that no Windows
// folder can have, on every host alike (one that names nothing falls back
// instead: TemporaryFolderPlace). The temporary
// folder is never made elsewhere in its place.
TEST(ArcspliceSafety, NoTemporaryFolderCanBeMade) {
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  dir.write("BRISTOL.DAT", kBristol);
  dir.write("not-a-folder", "");
  const auto before = snapshot(dir);
  for (const char* tmp : {"not-a-folder", "bad?name"}) {
    RunResult r = arcsplice(dir, {"atlanta.dat", "BRISTOL.DAT"}, {"TMP=" + (dir / tmp).string()});
    EXPECT_EQ(r.status, 1) << tmp;
    EXPECT_EQ(r.out, "") << tmp;
    EXPECT_TRUE(testing_support::is_diagnostic(
        r.err, "arcsplice: " + testing_support::shown((dir / tmp / "dir2").string()) + ": cannot create folder"))
        << tmp << ": " << r.err;
    EXPECT_EQ(snapshot(dir), before) << tmp;
  }
}


// Ctrl-C while a merge runs (on Windows the console's Ctrl-C, which the
// program sees on another thread): the temporary folder and any
// half-written destination are removed, the destination stays as it was,
// and the program ends as Ctrl-C ends it. A merge that is done before the
// key reaches it counts only if it is complete.
TEST(ArcspliceSafety, CtrlCDuringAMergeLeavesNothingBehind) {
  const std::string destination = big_archive('D', 300, 40000);
  const std::string source = big_archive('S', 300, 40000);
  int landed = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ScratchDir dir;
    dir.write("S.DAT", source);
    dir.write("D.DAT", destination);
    testing_support::RunningProgram run(arcsplice_program(), {"S.DAT", "D.DAT"}, dir.path(), {"TMP"});
    while (!dir.exists("dir2") && !run.ended()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const bool working = !run.ended();
    run.kill(SIGINT);
    const RunResult ended = run.wait();
    if (working && ended.status != 0) {
      ++landed;
      EXPECT_EQ(ended.status, testing_support::status_after_ctrl_c());
      EXPECT_EQ(ended.err, "");
      EXPECT_EQ(dir.read("D.DAT"), destination);
    } else {
      EXPECT_EQ(ended.status, 0);
      EXPECT_EQ(dir.read("D.DAT").size(), destination.size() + source.size() - 2);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"D.DAT", "S.DAT"}));
  }
  EXPECT_GT(landed, 0) << "no Ctrl-C reached a merge while it ran";
}

namespace {

// A destination inside a folder named like the temporary folder: that
// folder is the destination's own, so its name is taken, and the merge
// works in dir3 without touching it.
TEST(ArcspliceSafety, TemporaryFolderIsNeverTheDestinationsFolder) {
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  dir.write("T/dir2/x.dat", kBristol);
  RunResult r = arcsplice(dir, {"atlanta.dat", "T\\dir2\\x.dat"}, {"TMP=" + (dir / "T").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, testing_support::shown((dir / "T/dir3").string()));
  EXPECT_EQ(dir.read("T/dir2/x.dat"), packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall}));
  EXPECT_EQ(dir.names("T"), (std::vector<std::string>{"dir2"}));
  EXPECT_EQ(dir.names("T/dir2"), (std::vector<std::string>{"x.dat"}));
}

}  // namespace

// A read-only destination (the Windows attribute, a mode without write
// bits here) is not replaced, and the message says it is read-only. Root
// writes a file whatever its mode: the POSIX case as another user is in
// ArcspliceHostile.
TEST(ArcspliceSafety, ReadOnlyDestinationIsToldAsReadOnly) {
  if (!testing_support::wine::active() && geteuid() == 0) GTEST_SKIP() << "root writes a file whatever its permission bits";
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  dir.write("BRISTOL.DAT", kBristol);
  testing_support::set_read_only(dir / "BRISTOL.DAT", true);
  const auto before = snapshot(dir);
  const RunResult r = arcsplice(dir, {"atlanta.dat", "BRISTOL.DAT"});
  testing_support::set_read_only(dir / "BRISTOL.DAT", false);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "arcsplice: BRISTOL.DAT: it is read-only; not replaced\n");
  EXPECT_EQ(snapshot(dir), before);
}
