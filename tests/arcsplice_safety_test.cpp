// Arcsplice end to end when a merge cannot complete: it is abandoned with
// exit status 1 and one line on standard error, the destination stays byte
// for byte as it was, and nothing is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "arcsplice_fixtures.h"

namespace {

using namespace arcsplice_test;
using testing_support::raw_archive;
using testing_support::RunResult;
using testing_support::ScratchDir;

// Every file and folder below the scratch folder, with its bytes.
std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    std::string relative = std::filesystem::relative(entry.path(), dir.path()).string();
    tree[relative] = entry.is_directory() ? "<folder>" : testing_support::read_file(entry.path());
  }
  return tree;
}

// A track name longer than any host takes as a file name.
const std::string kOverlongName(300, 'b');

}  // namespace

TEST(ArcspliceSafety, AbandonedMergeChangesNothing) {
  const std::string kFolder = "<folder>";  // a folder in the archive's place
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
       "atlanta.dat: directory ends early"},
      {"destination directory ends early", kAtlanta, kBristol.substr(0, 40), "BRISTOL.DAT: directory ends early"},
      {"destination too short for entry_count", kAtlanta, "\x01", "BRISTOL.DAT: directory ends early"},
      {"destination that is a folder", kAtlanta, kFolder, "BRISTOL.DAT: cannot open", true},
      {"source member that would leave the folder", packed_archive({kAtlantaTrack, {"../EVIL", "x"}}), kBristol,
       "atlanta.dat: member name \"../evil\" would leave the folder"},
      {"source claiming more than 4 GiB - 1 bytes",
       raw_archive(2, {{"A.TRK", 0x80000000u, 56}, {"B.TRK", 0x80000000u, 56}}), kBristol,
       "atlanta.dat: its members add up to more than 4 GiB - 1 bytes"},
      {"renamed member name too long to pack",
       kAtlanta,
       kBristol,
       "BRISTOL.DAT: file name \"BRISTOLMOTOR.TRK\" is longer than 12 characters",
       false,
       {"atlanta", "bristolmotor"}},
      {"a member that would leave the folder, told before what the packing refuses", kAtlanta,
       packed_archive({kBristolTrack, {"../EVIL", "x"}}),
       "BRISTOL.DAT: member name \"../evil\" would leave the folder", false, {"atlanta", "bristolmotor"}},
      {"a member file that cannot be created, told before a later name that would leave the folder",
       packed_archive({kAtlantaTrack, {"../EVIL", "x"}}), kBristol,
       "atlanta.dat: cannot create member file " + testing_support::shown("./dir2/" + kOverlongName + ".trk"), true,
       {"atlanta", kOverlongName}},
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

TEST(ArcspliceSafety, NoTemporaryFolderCanBeMade) {
  ScratchDir dir;
  dir.write("atlanta.dat", kAtlanta);
  dir.write("BRISTOL.DAT", kBristol);
  dir.write("not-a-folder", "");
  const auto before = snapshot(dir);
  RunResult r = arcsplice(dir, {"atlanta.dat", "BRISTOL.DAT"}, {"TMP=" + (dir / "not-a-folder").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(testing_support::is_diagnostic(r.err, "arcsplice: " + (dir / "not-a-folder/dir2").string() + ": cannot create folder"));
  EXPECT_EQ(snapshot(dir), before);
}

