// Arcsplice on archives whose folders and names are in any script: the
// merge rewrites the destination named and no other, and none whose name
// no file may have.
#include <gtest/gtest.h>

#include <string>

#include "arcsplice_fixtures.h"
#include "refused_names.h"
#include "scratch.h"
#include "unicode_names.h"
#include "windows_under_wine.h"

namespace {

using arcsplice_test::arcsplice;
using arcsplice_test::kAtlanta;
using arcsplice_test::kAtlantaTrack;
using arcsplice_test::kAtlantaWall;
using arcsplice_test::kBristol;
using arcsplice_test::kBristolTrack;
using testing_support::packed_archive;
using testing_support::RunResult;
using testing_support::ScratchDir;
using unicode_names::kTrackNames;

std::string archive_of(const std::string& track) { return "tracks/" + track + "/" + track + ".dat"; }

}  // namespace

TEST(ArcspliceNames, MergeRewritesOnlyTheDestinationNamed) {
  const std::string merged = packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall});
  for (const std::string& named : kTrackNames) {
    ScratchDir dir;
    dir.write("CLUB04.DAT", kAtlanta);
    for (const std::string& name : kTrackNames) dir.write(archive_of(name), kBristol);
    const RunResult r = arcsplice(dir, {"CLUB04.DAT", archive_of(named)});
    EXPECT_EQ(r.status, 0) << named;
    EXPECT_EQ(r.out, testing_support::shown("tracks/" + named + "/dir2")) << named;
    EXPECT_EQ(r.err, "") << named;
    for (const std::string& name : kTrackNames) {
      EXPECT_EQ(dir.read(archive_of(name)), name == named ? merged : kBristol) << named << " " << name;
      EXPECT_EQ(dir.names("tracks/" + name), std::vector<std::string>{name + ".dat"}) << named << " " << name;
    }
    // A source of such a name is read as itself.
    const RunResult back = arcsplice(dir, {archive_of(named), "COPY.DAT"});
    EXPECT_EQ(back.status, 0) << named << ": " << back.err;
    EXPECT_EQ(dir.read("COPY.DAT"), merged) << named;
  }
}

// A destination no file may be named is refused with the reason before
// anything is read or made: no temporary folder, no archive.
TEST(ArcspliceNames, ADestinationNoFileMayBeNamedIsRefusedFirst) {
  for (const refused_names::RefusedName& row : refused_names::kNames) {
    if (!row.typed) continue;
    ScratchDir dir;
    dir.write("CLUB04.DAT", kAtlanta);
    const auto before = testing_support::snapshot(dir);
    const RunResult r = arcsplice(dir, {"CLUB04.DAT", row.name});
    EXPECT_EQ(r.status, 1) << row.name;
    EXPECT_EQ(r.out, "") << row.name;
    EXPECT_EQ(r.err, "arcsplice: " + testing_support::shown(row.name) + ": cannot create: " + row.why + "\n") << row.name;
    EXPECT_EQ(testing_support::snapshot(dir), before) << row.name;
  }
}

// Where a device's name can be a file (not on Windows), an archive of that
// name is no destination either: Windows would open the device.
TEST(ArcspliceNames, AnArchiveWithADevicesNameIsNoDestination) {
  if (testing_support::wine::active()) GTEST_SKIP() << "Windows holds no file of a device's name";
  ScratchDir dir;
  dir.write("CLUB04.DAT", kAtlanta);
  dir.write("aux.dat", kBristol);
  const auto before = testing_support::snapshot(dir);
  const RunResult r = arcsplice(dir, {"CLUB04.DAT", "aux.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "arcsplice: aux.dat: cannot create: " + refused_names::kDevice + "\n");
  EXPECT_EQ(testing_support::snapshot(dir), before);
}
