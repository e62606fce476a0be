// Trackarc end to end, doctor on files that are no files: a FIFO, links
// that lead out of the folder, a link inside it. Each is a finding at once;
// nothing waits, and nothing outside the folder is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "trackarc_doctor_fixtures.h"
#include "two_users.h"

using namespace doctor_test;

TEST(TrackarcDoctorHostile, FilesThatAreNoFilesAreFindingsAtOnce) {
  const std::string role = "the palette of the race: ";
  const struct {
    const char* what;
    std::function<void(const Kit&, const fs::path&)> make;  // with the loose SUNNY.PCX to make
    std::vector<Expected> findings;
    int status;
  } cases[] = {
      {"a FIFO",
       [](const Kit&, const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
       {{"error", "SUNNY.PCX", role + "not a regular file (a FIFO, a device or a socket)"}},
       1},
      {"a link to /dev/zero",
       [](const Kit&, const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       {{"error", "SUNNY.PCX", role + "a link that leads out of the folder, which doctor does not follow"}},
       1},
      {"a link to a palette of another folder",
       [](const Kit& kit, const fs::path& file) {
         kit.dir.write("elsewhere/SUNNY.PCX", kit.read("PALETTE.PCX"));
         fs::create_symlink("../../elsewhere/SUNNY.PCX", file);
       },
       {{"error", "SUNNY.PCX", role + "a link that leads out of the folder, which doctor does not follow"}},
       1},
      {"a link that leads nowhere",
       [](const Kit&, const fs::path& file) { fs::create_symlink("GONE.PCX", file); },
       {{"error", "SUNNY.PCX", role + "a link that leads nowhere"}},
       1},
      // A link to a file of the folder is read as that file.
      {"a link inside the folder",
       [](const Kit&, const fs::path& file) { fs::create_symlink("PALETTE.PCX", file); },
       {},
       0},
  };
  for (const auto& c : cases) {
    Kit kit;
    for (const Member& member : kit.members())
      if (member.name == "MAP.PCX") kit.write("PALETTE.PCX", member.bytes);
    kit.drop_member("SUNNY.PCX");
    c.make(kit, kit.dir / kTrack / "SUNNY.PCX");
    const RunResult r = trackarc(kit.dir, {"doctor", kTrack});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, report(kTrack, c.findings)) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

// A track folder that cannot be opened is told on standard error, naming
// it, with status 2; the other tracks are still judged.
TEST(TrackarcDoctorHostile, ATrackFolderThatCannotBeOpened) {
  Kit kit;
  const uid_t user = testing_support::running_as_root() ? testing_support::kVictim : geteuid();
  fs::create_directory(kit.dir / "TRACKS" / "LOCKED");
  for (const auto& entry : fs::recursive_directory_iterator(kit.dir.path()))
    ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
  ASSERT_EQ(lchown(kit.dir.path().c_str(), user, user), 0);
  ASSERT_EQ(chmod((kit.dir / "TRACKS" / "LOCKED").c_str(), 0), 0);
  const RunResult r = testing_support::run_as(user, trackarc_program(), {"doctor", "TRACKS"}, kit.dir.path());
  ASSERT_EQ(chmod((kit.dir / "TRACKS" / "LOCKED").c_str(), 0755), 0);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out,
            report(kTrack, {}) + tracks_report("TRACKS", {}) + "1 track checked: none with errors, 0 warnings\n");
  EXPECT_TRUE(testing_support::is_diagnostic(r.err, "trackarc: TRACKS/LOCKED: cannot open folder"));
}

// A name that could act on the terminal is shown escaped, as every
// command of Trackarc shows names.
TEST(TrackarcDoctorHostile, NamesAreShownEscaped) {
  Kit kit;
  kit.write("a\x1b[2Jb\\c", "");
  const RunResult r = trackarc(kit.dir, {"doctor", kTrack});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, report(kTrack, {{"error", "a\\e[2Jb\\\\c",
                                    "a file with the character \\e in its name, which DOS does not allow, so the "
                                    "game cannot find it: rename it, to A2JBC for one"}}));
  const RunResult json = trackarc(kit.dir, {"doctor", "--format=json", kTrack});
  EXPECT_NE(json.out.find("\"files\": [\"a\\\\e[2Jb\\\\\\\\c\"]"), std::string::npos) << json.out;
}
