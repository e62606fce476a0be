// Trackarc end to end, doctor: the complete track of examples/track-kit
// passes, and each change to it gives the finding it must and no other,
// with the status that goes with it; nothing is ever written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "trackarc_doctor_fixtures.h"

namespace {

using namespace doctor_test;

// Splits at LF and leaves it out: "a\nb\n" gives "a" and "b", with no empty line after them,
// because the loop stops once at reaches the size. The last line must end in LF too, as doctor's
// reports do.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// The nine names in the order and form in which the warning lists them: all the missing .LP files
// make one finding, not nine.
const char* const kAiLines =
    "MAXPANIC.LP, MAXRACE.LP, MINPANIC.LP, MINRACE.LP, PACE.LP, PASS1.LP, PASS2.LP, PIT.LP, RACE.LP";

}  // namespace

// The kit is the starting point of the tests below, so it must give no finding of its own. Asked
// about the track's folder, doctor prints that track's count alone; asked about TRACKS, it adds a
// count for the entries of TRACKS and a line of totals.
TEST(TrackarcDoctor, TheTrackKitPasses) {
  Kit kit;
  const auto before = snapshot(kit.dir.path());
  for (const Words& args : {Words{"doctor", kTrack}, Words{"doctor", "TRACKS"}}) {
    const RunResult r = trackarc(kit.dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string track = report(kTrack, {});
    EXPECT_EQ(r.out, args[1] == kTrack
                         ? track
                         : track + tracks_report("TRACKS", {}) + "1 track checked: none with errors, 0 warnings\n");
  }
  EXPECT_EQ(snapshot(kit.dir.path()), before);
}

// Each change, on its own, gives these findings and no other.
TEST(TrackarcDoctor, EachChangeGivesItsFinding) {
  // make changes a fresh kit, and the whole output must then equal report(kTrack, findings), so
  // the order and the wording of the findings count and one finding too many fails the case. The
  // status is 1 where a finding is an error, and 0 where there are warnings alone or nothing.
  struct Case {
    const char* change;
    std::function<void(const Kit&)> make;
    std::vector<Expected> findings;
    int status;
  };
  // The remedy that ends the picture findings. It opens with a semicolon because what is wrong
  // with the picture comes before it.
  const std::string palette = "; the game needs a 256-colour PCX with its palette at the end: save it as one";
  const std::vector<Case> cases = {
      {"a member removed",
       [](const Kit& kit) { kit.drop_member("OVAL.CAM"); },
       {{"error", "OVAL.CAM", "in neither the folder nor OVAL.DAT: the TV cameras"}},
       1},
      // A needed member renamed is missing too.
      {"a member renamed past 8.3",
       [](const Kit& kit) { kit.change_member("HORIZ.MIP", [](Member& m) { m.name = "HORIZ.MIPS"; }); },
       {{"error", "HORIZ.MIPS",
         "a member of OVAL.DAT with an extension of 4 characters, more than the 3 DOS allows, so the game cannot "
         "find it: trackarc rename OVAL.DAT HORIZ.MIPS HORIZ.MIP"},
        {"error", "HORIZ.MIP", "in neither the folder nor OVAL.DAT: the sky and the horizon"}},
       1},
      {"a loose file past 8.3",
       [](const Kit& kit) { kit.write("README.TEXT", "notes\r\n"); },
       {{"error", "README.TEXT",
         "a file with an extension of 4 characters, more than the 3 DOS allows, so the game cannot find it: rename "
         "it, to README.TEX for one"}},
       1},
      {"a .trk added",
       [](const Kit& kit) {
         std::vector<Member> members = kit.members();
         // This call reads the archive again, so the loop walks a list of its own and the
         // insertion into members does not disturb it.
         for (const Member& member : kit.members())
           if (member.name == "OVAL.TRK") members.insert(members.begin(), {"EXTRA.TRK", member.bytes});
         kit.set_members(members);
       },
       {{"warning", "EXTRA.TRK, OVAL.TRK",
         "2 geometry members in OVAL.DAT, which Lapledger adds up: EXTRA.TRK 1000.000, OVAL.TRK 1000.000 thousandths "
         "of a mile"}},
       0},
      // Unpacking keeps the later of two members whose names fold alike:
      // the earlier geometry, a mile and a half long, is neither added up
      // nor measured against LENGT.
      {"an earlier geometry under the same name in another case",
       [](const Kit& kit) {
         std::vector<Member> members = kit.members();
         // Put at the front, it becomes member 0 and moves the kit's own members up by one:
         // OVAL.TRK, member 10 in the kit, is told as member 11.
         members.insert(members.begin(), {"oval.trk", testing_support::geometry_member({testing_support::kMileAndAHalf})});
         kit.set_members(members);
       },
       {{"error", "OVAL.DAT",
         "the track's archive is malformed: member 11 \"OVAL.TRK\" has the name of member 0 \"oval.trk\" but for "
         "case: unpacking keeps only the later: pack it again from the track's files (trackarc create)"}},
       1},
      {"the geometry not named after the track",
       [](const Kit& kit) { kit.change_member("OVAL.TRK", [](Member& m) { m.name = "OLD.TRK"; }); },
       {{"error", "OVAL.TRK", "in neither the folder nor OVAL.DAT: the track's geometry"},
        {"warning", "OLD.TRK", "a geometry member not named after the track, which the game does not load"}},
       1},
      {"LENGT changed by 2 %",
       [](const Kit& kit) { kit.write("OVAL.TXT", "LENGT 1020\r\nBLAP 30000\r\n"); },
       {{"warning", "OVAL.TXT, OVAL.TRK",
         "LENGT 1020.000 and the sections' 1000.000 thousandths of a mile are more than 1 % apart: if the sections "
         "are right, write LENGT 1000"}},
       0},
      {"LENGT within 1 %", [](const Kit& kit) { kit.write("OVAL.TXT", "LENGT 1010\r\n"); }, {}, 0},
      {"LENGT 0",
       [](const Kit& kit) { kit.write("OVAL.TXT", "LENGT 0\r\nBLAP 30000\r\n"); },
       {{"error", "OVAL.TXT",
         "no LENGT above 0: the records report leaves the track out: add a line LENGT and the track's length in "
         "thousandths of a mile (LENGT 1000 for a mile)"}},
       1},
      {"the description removed",
       [](const Kit& kit) { kit.remove("OVAL.TXT"); },
       {{"error", "OVAL.TXT", "missing from the folder: the track's description, by which the game finds it"}},
       1},
      {"a palette cut short",
       [](const Kit& kit) { kit.change_member("SUNNY.PCX", [](Member& m) { m.bytes.pop_back(); }); },
       {{"error", "SUNNY.PCX", "in OVAL.DAT: a 256-colour picture without its palette at the end" + palette}},
       1},
      {"a palette of 4 bits per pixel",
       [](const Kit& kit) { kit.change_member("MAP.PCX", [](Member& m) { m.bytes[3] = 4; }); },
       {{"error", "MAP.PCX", "in OVAL.DAT: a 16-colour picture" + palette}},
       1},
      {"a loose palette of 0 bytes",
       [](const Kit& kit) {
         // Without this the archive would still hold a good SUNNY.PCX: that copy would be the one
         // judged, and the empty loose file would be told as shadowed instead.
         kit.drop_member("SUNNY.PCX");
         kit.write("SUNNY.PCX", "");
       },
       {{"error", "SUNNY.PCX", "the loose file: an empty file" + palette}},
       1},
      {"the .lp files removed",
       [](const Kit& kit) {
         // The same nine names as in kAiLines, here without their extension. All of them must go
         // for the warning to list them all.
         for (const char* line :
              {"MAXPANIC", "MAXRACE", "MINPANIC", "MINRACE", "PACE", "PASS1", "PASS2", "PIT", "RACE"})
           kit.remove(std::string(line) + ".LP");
       },
       {{"warning", kAiLines, "missing from the folder: the AI lines, without which the opponents cannot race"}},
       0},
      {"the records removed",
       [](const Kit& kit) { kit.remove("RECORDS.TXT"); },
       {{"error", "RECORDS.TXT", "missing from the folder: the lap records"}},
       1},
      {"the car setup removed",
       [](const Kit& kit) { kit.remove("DEFAULT.ST1"); },
       {{"error", "DEFAULT.ST1", "missing from the folder: the car setup loaded with the track"}},
       1},
      {"a loose file shadowed by the archive",
       [](const Kit& kit) { kit.write("sky.3do", "an older sky\r\n"); },
       {{"warning", "sky.3do", "OVAL.DAT holds it too, and the archive's copy is what the game loads"}},
       0},
      {"the archive cut short",
       [](const Kit& kit) {
         const std::string archive = kit.read("OVAL.DAT");
         // The directory at the front is untouched and still claims the full sizes, so the lost
         // byte is missed at the end of the last member, SUNNY.PCX. Members are counted from 0,
         // which makes it member 12 of 13.
         kit.write("OVAL.DAT", archive.substr(0, archive.size() - 1));
       },
       {{"error", "OVAL.DAT",
         "the track's archive is malformed: member 12 \"SUNNY.PCX\" is cut short: 1 byte of it lies past the end "
         "of the file: pack it again from the track's files (trackarc create)"}},
       1},
      // The game takes a member from the folder as well as from the archive.
      {"the geometry and a palette loose",
       [](const Kit& kit) {
         // The loose copies are written before the members are dropped below, because their bytes
         // come out of the archive. Once dropped there, they are not told as shadowed either.
         for (const Member& member : kit.members())
           if (member.name == "OVAL.TRK" || member.name == "MAP.PCX") kit.write(member.name, member.bytes);
         kit.drop_member("OVAL.TRK");
         kit.drop_member("MAP.PCX");
       },
       {},
       0},
      {"no archive, every member loose",
       [](const Kit& kit) {
         // The members are read from OVAL.DAT, so it can go only after they are all written out.
         // Its absence is no finding, since whatever it held now lies in the folder.
         for (const Member& member : kit.members()) kit.write(member.name, member.bytes);
         kit.remove("OVAL.DAT");
       },
       {},
       0},
      {"a 24-bit palette",
       [](const Kit& kit) { kit.change_member("SUNNY.PCX", [](Member& m) { m.bytes[65] = 3; }); },
       {{"error", "SUNNY.PCX", "in OVAL.DAT: a 24-bit picture" + palette}},
       1},
      // The archive's copy is the one the game loads, and the one told.
      {"a bad palette in the archive beside a good loose one",
       [](const Kit& kit) {
         // The loose copy is taken while the archive's picture is still good. The other way round
         // both copies would be bad, and the case would no longer set a good one against a bad
         // one.
         for (const Member& member : kit.members())
           if (member.name == "SUNNY.PCX") kit.write(member.name, member.bytes);
         // Byte 3 of a PCX header holds the bits per pixel: 4 bits give 2^4 = 16 colours, hence
         // the "16-colour picture" of the finding.
         kit.change_member("SUNNY.PCX", [](Member& m) { m.bytes[3] = 4; });
       },
       {{"warning", "SUNNY.PCX", "OVAL.DAT holds it too, and the archive's copy is what the game loads"},
        {"error", "SUNNY.PCX", "in OVAL.DAT: a 16-colour picture" + palette}},
       1},
      {"a loose file with a space in its name",
       [](const Kit& kit) { kit.write("A B.STP", "picture\r\n"); },
       {{"error", "A B.STP",
         "a file with a space in its name, which DOS does not allow, so the game cannot find it: rename it, to "
         "AB.STP for one"}},
       1},
      // A character of several bytes is told whole; nothing is left of the
      // name to suggest.
      {"a loose file named by a letter DOS refuses",
       [](const Kit& kit) { kit.write("\xc3\xbc.txt", "notes\r\n"); },
       {{"error", "\xc3\xbc.txt",
         "a file with the character \xc3\xbc in its name, which DOS does not allow, so the game cannot find it: "
         "rename it"}},
       1},
      {"a member with a space in its name",
       [](const Kit& kit) { kit.change_member("HIRES.STP", [](Member& m) { m.name = "HI RES.STP"; }); },
       {{"error", "HI RES.STP",
         "a member of OVAL.DAT with a space in its name, which DOS does not allow, so the game cannot find it: "
         "trackarc rename OVAL.DAT \"HI RES.STP\" HIRES.STP"},
        {"error", "HIRES.STP", "in neither the folder nor OVAL.DAT: the track-selection pictures"}},
       1},
      {"LENGT in lower case",
       [](const Kit& kit) { kit.write("OVAL.TXT", "lengt 1000\r\nBLAP 30000\r\n"); },
       {{"error", "OVAL.TXT",
         "no LENGT above 0: the records report leaves the track out: the line \"lengt 1000\" has its key in lower "
         "case, and keys are read in capitals only: write LENGT"}},
       1},
      {"LENGT in miles",
       [](const Kit& kit) { kit.write("OVAL.TXT", "LENGT 1.0\r\n"); },
       {{"warning", "OVAL.TXT, OVAL.TRK",
         "LENGT 1.000 and the sections' 1000.000 thousandths of a mile are 1000 times apart: LENGT counts "
         "thousandths of a mile (1000 for a mile): write LENGT 1000"}},
       0},
      // A malformed archive is one finding: what it would hold is not told
      // missing.
      {"an empty archive",
       [](const Kit& kit) { kit.write("OVAL.DAT", ""); },
       {{"error", "OVAL.DAT",
         "the track's archive is malformed: an empty file (0 bytes), not an archive: pack it again from the track's "
         "files (trackarc create)"}},
       1},
      {"a web page saved as the archive",
       [](const Kit& kit) {
         // The first two bytes are read as the member count, low byte first: '<' is 60 and '!' is
         // 33, so the page claims 33 * 256 + 60 = 8508 members. The finding quotes this first
         // problem and merely counts the 12 others.
         kit.write("OVAL.DAT",
                   "<!DOCTYPE html>\n<html><head><title>Oval track</title></head><body><p>Download the "
                   "track</p></body></html>\n");
       },
       {{"error", "OVAL.DAT",
         "the track's archive is malformed: it claims 8508 members, more than the 2427 an archive can hold: it is "
         "no archive (another file saved under its name?), and 12 more (trackarc check OVAL.DAT lists them): pack "
         "it again from the track's files (trackarc create)"}},
       1},
      // Notes beside the track carry no track's name.
      {"no archive, no description, and notes",
       [](const Kit& kit) {
         // With every member loose, the missing archive is no finding, which leaves the
         // description as the one thing to tell.
         for (const Member& member : kit.members()) kit.write(member.name, member.bytes);
         kit.remove("OVAL.DAT");
         kit.remove("OVAL.TXT");
         // The folder now has a .TXT that is not the description. The finding must still call
         // OVAL.TXT missing, and not take NOTES.TXT for a description under the wrong name.
         kit.write("NOTES.TXT", "to do\r\n");
       },
       {{"error", "OVAL.TXT", "missing from the folder: the track's description, by which the game finds it"}},
       1},
      {"a folder in the place of a file",
       [](const Kit& kit) {
         // The file must go first, since a folder cannot be made where a file of that name stands.
         // The other eight .LP files stay, so PIT.LP is told alone.
         kit.remove("PIT.LP");
         fs::create_directory(kit.dir / kTrack / "PIT.LP");
       },
       {{"warning", "PIT.LP", "the AI lines, without which the opponents cannot race: a folder, not a file"}},
       0},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from adding findings to the next.
    Kit kit;
    c.make(kit);
    // Taken after the change, so that a difference at the end can come only from doctor's own run.
    const auto before = snapshot(kit.dir.path());
    const RunResult r = trackarc(kit.dir, {"doctor", kTrack});
    EXPECT_EQ(r.status, c.status) << c.change << ": " << r.err;
    EXPECT_EQ(r.out, report(kTrack, c.findings)) << c.change;
    EXPECT_EQ(r.err, "") << c.change;
    EXPECT_EQ(snapshot(kit.dir.path()), before) << c.change;
  }
}

// The folder is TRACKS on disk but is asked for as "tracks": doctor must find it all the same and
// print the name as it was typed. The track passes, so the status of 1 comes from the stray file
// alone, and the last line counts that error apart from the tracks.
TEST(TrackarcDoctor, TracksHoldsOnlyTrackFolders) {
  Kit kit;
  kit.dir.write("TRACKS/NOTES.TXT", "my tracks\r\n");
  const RunResult r = trackarc(kit.dir, {"doctor", "tracks"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, report("tracks/OVAL", {}) +
                       tracks_report("tracks", {{"error", "NOTES.TXT",
                                                 "not a track folder: the game takes every entry of TRACKS for a "
                                                 "track, and stops at this one: move it out"}}) +
                       "1 track checked: none with errors, 0 warnings; in tracks itself, 1 error, 0 warnings\n");
}

// A folder named against DOS's rules: the folder, and every name made
// from it.
TEST(TrackarcDoctor, ATrackFolderNameDosCannotHold) {
  Kit kit;
  const fs::path folder = kit.dir / "TRACKS" / "OVAL+1";
  // From here on kTrack no longer exists, so the helpers of Kit, which work on that folder, cannot
  // be used: the files are read and written by their full paths.
  fs::rename(kit.dir / kTrack, folder);
  std::vector<Member> members = members_of(testing_support::read_file(folder / "OVAL.DAT"));
  // Replaces the four letters before the dot: OVAL.TRK becomes OVAL+1.TRK. Members, archive and
  // description all take the folder's new name, so the names agree and the + is all that is wrong.
  // Otherwise doctor would tell of files that carry another name than the folder.
  for (Member& member : members)
    if (member.name.starts_with("OVAL.")) member.name.replace(0, 4, "OVAL+1");
  // The new archive has another file name and would not overwrite this one; left in place, the
  // folder would hold two.
  fs::remove(folder / "OVAL.DAT");
  testing_support::write_file(folder / "OVAL+1.DAT", packed_archive(members));
  fs::rename(folder / "OVAL.TXT", folder / "OVAL+1.TXT");
  const RunResult r = trackarc(kit.dir, {"doctor", "TRACKS/OVAL+1"});
  EXPECT_EQ(r.status, 1) << r.err;
  // The finding for a member, made from its extension. The suggested name is the old one without
  // the +, so member("CAM") ends in "OVAL+1.CAM OVAL1.CAM", ready to be typed as a command.
  const auto member = [](const char* name) {
    return std::string("a member of OVAL+1.DAT with the character + in its name, which DOS does not allow, so the "
                       "game cannot find it: trackarc rename OVAL+1.DAT OVAL+1.") +
           name + " OVAL1." + name;
  };
  // The same for a file of the folder, where the advice is a plain rename and not a trackarc
  // command.
  const auto loose = [](const char* name) {
    return std::string("a file with the character + in its name, which DOS does not allow, so the game cannot find "
                       "it: rename it, to OVAL1.") +
           name + " for one";
  };
  EXPECT_EQ(r.out,
            report("TRACKS/OVAL+1",
                   {{"error", "OVAL+1",
                     "the folder's name is no DOS name the game can find: at most 8 letters, digits or ! # $ % & "
                     "' ( ) - @ ^ _ ` { } ~"},
                    {"error", "OVAL+1.3DO", member("3DO")},
                    {"error", "OVAL+1.CAM", member("CAM")},
                    {"error", "OVAL+1.SCR", member("SCR")},
                    {"error", "OVAL+1.TRK", member("TRK")},
                    {"error", "OVAL+1.DAT", loose("DAT")},
                    {"error", "OVAL+1.TXT", loose("TXT")}}));
}

// Files too large to read whole, in a sparse file of 4 GiB: each is
// judged from the few bytes its check needs, at once.
TEST(TrackarcDoctor, HugeFilesAreJudgedAtOnce) {
  Kit kit;
  // The loose picture is judged only when the archive holds none of that name.
  kit.drop_member("SUNNY.PCX");
  kit.write("SUNNY.PCX", "");
  // Growing the file writes no data, and the added part reads as zeros: the picture's first byte
  // is then 0, where a PCX has 10. The cast comes before the shift because 4 << 30 = 4294967296
  // does not fit in an int.
  fs::resize_file(kit.dir / kTrack / "SUNNY.PCX", std::uintmax_t(4) << 30);
  // The kit's text still stands at the front of this file, LENGT included. The size alone makes
  // the finding, and nothing more is told about the contents.
  fs::resize_file(kit.dir / kTrack / "OVAL.TXT", std::uintmax_t(4) << 30);
  const RunResult r = trackarc(kit.dir, {"doctor", kTrack});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, report(kTrack, {{"error", "OVAL.TXT",
                                    "the track's description: 4294967296 bytes, far more than one holds: not read"},
                                   {"error", "SUNNY.PCX",
                                    "the loose file: no PCX picture (its first byte is 0, not 10); the game needs a "
                                    "256-colour PCX with its palette at the end: save it as one"}}));
}

// Checks the JSON byte for byte, line breaks included. JSON in capitals must be accepted as the
// format's name. The entries of TRACKS itself come as a last object, whose track is null because
// it is no track.
TEST(TrackarcDoctor, JsonForScripts) {
  Kit kit;
  kit.drop_member("OVAL.CAM");
  // Both missing members belong to the TV cameras, so they share one finding: its files list has
  // two names, while errors counts 1.
  kit.drop_member("OVAL.SCR");
  kit.write("sky.3do", "an older sky\r\n");
  kit.dir.write("TRACKS/NOTES.TXT", "my tracks\r\n");
  const RunResult r = trackarc(kit.dir, {"doctor", "--format=JSON", "TRACKS"});
  EXPECT_EQ(r.status, 1) << r.err;
  // The path as the text report shows it, with each backslash doubled as a JSON string needs:
  // TRACKS\OVAL becomes TRACKS\\OVAL. A path without backslashes comes out as shown() gives it.
  const auto json_path = [](const std::string& path) {
    std::string escaped;
    for (const char c : testing_support::shown(path)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
  };
  EXPECT_EQ(
      r.out,
      "[\n"
      "{\"folder\": \"" +
          json_path(kTrack) +
          "\", \"track\": \"OVAL\", \"errors\": 1, \"warnings\": 1, \"findings\": [\n"
          "  {\"level\": \"warning\", \"code\": \"shadowed\", \"files\": [\"sky.3do\"], \"message\": \"OVAL.DAT holds "
          "it "
          "too, and the archive's copy is what the game loads\"},\n"
          "  {\"level\": \"error\", \"code\": \"missing\", \"files\": [\"OVAL.CAM\", \"OVAL.SCR\"], \"message\": \"in "
          "neither the folder nor OVAL.DAT: the TV cameras\"}\n"
          "]},\n"
          "{\"folder\": \"TRACKS\", \"track\": null, \"errors\": 1, \"warnings\": 0, \"findings\": [\n"
          "  {\"level\": \"error\", \"code\": \"stray\", \"files\": [\"NOTES.TXT\"], \"message\": \"not a track "
          "folder: "
          "the game takes every entry of TRACKS for a track, and stops at this one: move it out\"}\n"
          "]}\n"
          "]\n");
}

TEST(TrackarcDoctor, FoldersThatCannotBeReadAndWrongCommandLines) {
  // One kit serves all the cases, since none of them changes it.
  Kit kit;
  const struct {
    Words args;
    std::string out;
    std::string err;  // one diagnostic, its reason the host's, when it does not end a line
  } cases[] = {
      {{"doctor"},
       "",
       "trackarc: usage: trackarc doctor FOLDER... [--format=text|json]\nTry 'trackarc doctor --help' for more "
       "information.\n"},
      {{"doctor", "--format=tsv", kTrack}, "", "trackarc: unknown format 'tsv': text or json\n"},
      {{"doctor", ""}, "", "trackarc: : the folder must be named by its own name, which is the track's (or TRACKS)\n"},
      {{"doctor", "TRACKS/MISSING"}, "", "trackarc: " + shown("TRACKS/MISSING")},
      // The others are still judged.
      {{"doctor", "TRACKS/MISSING", kTrack}, report(kTrack, {}), "trackarc: " + shown("TRACKS/MISSING")},
  };
  // The status is 2 in all of them, even in the last, where the other folder passes and its report
  // still goes to standard output.
  for (const auto& c : cases) expect_outcome(trackarc(kit.dir, c.args), {c.args, 2, c.out, c.err});
  // Help that was asked for goes to standard output, unlike the usage line above, which is an
  // error.
  EXPECT_NE(trackarc(kit.dir, {"doctor", "--help"}).out.find("Usage: trackarc doctor FOLDER... [--format=text|json]"),
            std::string::npos);
}

// A cause is one finding, in place of the findings it explains; what is
// left once the names agree follows it.
TEST(TrackarcDoctor, TheCauseInPlaceOfItsSymptoms) {
  const std::string dustbowl = "TRACKS/DUSTBOWL";
  // No status is listed here: the loop below derives it from the expected output.
  const struct {
    const char* change;
    std::function<void(const Kit&)> make;
    std::string folder;
    std::string out;
  } cases[] = {
      {"the folder renamed",
       [&](const Kit& kit) { fs::rename(kit.dir / kTrack, kit.dir / dustbowl); },
       dustbowl,
       report(dustbowl,
              {{"error", "OVAL.DAT, OVAL.TXT",
                "the track's files carry the name OVAL, not the folder's DUSTBOWL, so the game finds none of them: "
                "name the folder OVAL again, or rename OVAL.DAT to DUSTBOWL.DAT, OVAL.TXT to DUSTBOWL.TXT, then, in "
                "the folder, the members: trackarc rename DUSTBOWL.DAT OVAL.3DO DUSTBOWL.3DO; trackarc rename "
                "DUSTBOWL.DAT OVAL.CAM DUSTBOWL.CAM; trackarc rename DUSTBOWL.DAT OVAL.SCR DUSTBOWL.SCR; trackarc "
                "rename DUSTBOWL.DAT OVAL.TRK DUSTBOWL.TRK"}})},
      // Its members renamed, the archive alone keeps another name; the
      // geometry left as OVAL.TRK is what is still wrong inside it.
      {"the archive named otherwise",
       [&](const Kit& kit) {
         // Three members take the new name: OVAL.3DO, OVAL.CAM and OVAL.SCR. They are read before
         // the archive is removed, since they come out of it.
         std::vector<Member> members = kit.members();
         for (Member& member : members)
           if (member.name.starts_with("OVAL.") && member.name != "OVAL.TRK") member.name.replace(0, 4, "DUSTBOWL");
         kit.remove("OVAL.DAT");
         kit.write("DUST.DAT", packed_archive(members));
         fs::rename(kit.dir / kTrack / "OVAL.TXT", kit.dir / kTrack / "DUSTBOWL.TXT");
         // The folder is renamed last, because kit.remove, kit.write and the paths above all work
         // inside kTrack.
         fs::rename(kit.dir / kTrack, kit.dir / dustbowl);
       },
       dustbowl,
       report(dustbowl, {{"error", "DUST.DAT",
                          "the track's archive must carry the folder's name for the game to find it: rename "
                          "DUST.DAT to DUSTBOWL.DAT"},
                         {"error", "DUSTBOWL.TRK", "in neither the folder nor DUST.DAT: the track's geometry"},
                         {"warning", "OVAL.TRK",
                          "a geometry member not named after the track, which the game does not load"}})},
      {"the track unzipped one folder down",
       [&](const Kit& kit) {
         // The outer folder must exist before the track can be moved into it, which gives
         // TRACKS/DUSTBOWL/DUSTBOWL.
         fs::create_directories(kit.dir / dustbowl);
         // The moved files still carry the name OVAL, yet that is not told: the folder too many is
         // the cause, and it stands alone.
         fs::rename(kit.dir / kTrack, kit.dir / dustbowl / "DUSTBOWL");
       },
       dustbowl,
       report(dustbowl, {{"error", "DUSTBOWL",
                          "the track's files are one folder down, in " + shown(dustbowl + "/DUSTBOWL") +
                              " (as unzipping leaves them), where the game does not look: move them up into " +
                              shown(dustbowl) + " and remove the empty folder"}})},
      {"a folder of track folders not named TRACKS",
       [&](const Kit& kit) { fs::rename(kit.dir / "TRACKS", kit.dir / "STAGING"); },
       "STAGING",
       report("STAGING/OVAL", {}) +
           tracks_report("STAGING", {{"warning", "STAGING",
                                      "a folder of track folders, not a track: each is checked as the game's TRACKS "
                                      "would hold it; the game reads tracks from TRACKS alone: copy them there"}}) +
           "1 track checked: none with errors, 0 warnings; in STAGING itself, 0 errors, 1 warning\n"},
  };
  for (const auto& c : cases) {
    // The changes move whole folders, so no two cases can share a kit.
    Kit kit;
    c.make(kit);
    const RunResult r = trackarc(kit.dir, {"doctor", c.folder});
    // An expected error line means status 1; without one, as for STAGING with its single warning,
    // it is 0. The colons around the word matter: they match a finding, but not the "0 errors" of
    // a count.
    EXPECT_EQ(r.status, c.out.find(": error: ") == std::string::npos ? 0 : 1) << c.change << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.change;
    EXPECT_EQ(r.err, "") << c.change;
  }
}

// More than one folder checked: a last line adds them up, the entries of
// TRACKS itself apart.
TEST(TrackarcDoctor, ATotalWhenMoreThanOneFolderIsChecked) {
  Kit kit;
  // LENGT 1020 is 2 % off the 1000 that the sections add up to, past the 1 % allowed, which gives
  // a warning. Written before the copy is made, it is in both tracks.
  kit.write("OVAL.TXT", "LENGT 1020\r\n");
  // The copy keeps its file names, so in DUSTBOWL they carry the name OVAL: that is its one error,
  // beside the LENGT warning.
  fs::copy(kit.dir / kTrack, kit.dir / "TRACKS/DUSTBOWL");
  kit.dir.write("TRACKS/NOTES.TXT", "my tracks\r\n");
  const RunResult tracks = trackarc(kit.dir, {"doctor", "TRACKS"});
  EXPECT_EQ(tracks.status, 1) << tracks.err;
  const std::vector<std::string> lines = lines_of(tracks.out);
  // DUSTBOWL takes 3 lines (an error, a warning, its count), OVAL 2 (a warning, its count), TRACKS
  // itself 2 (the stray file, its count) and the total 1, which makes 8. The lines of TRACKS
  // therefore start at index 5, after 3 + 2.
  ASSERT_EQ(lines.size(), 8u) << tracks.out;
  EXPECT_EQ(lines[5], shown("TRACKS") + ": error: NOTES.TXT: not a track folder: the game takes every entry of TRACKS "
                                        "for a track, and stops at this one: move it out");
  EXPECT_EQ(lines[6], shown("TRACKS") + ": its own entries: 1 error, 0 warnings");
  EXPECT_EQ(lines[7], "2 tracks checked: 1 with errors (1 error), 2 warnings; in TRACKS itself, 1 error, 0 warnings");
  // A folder named twice is checked and counted twice: DUSTBOWL gives 2 errors and 2 warnings, and
  // OVAL adds 1 warning, so 2 errors and 3 warnings. TRACKS was not asked for, so the total says
  // nothing of its entries.
  const RunResult three = trackarc(kit.dir, {"doctor", "TRACKS/DUSTBOWL", "TRACKS/DUSTBOWL", kTrack});
  EXPECT_EQ(three.status, 1) << three.err;
  EXPECT_EQ(lines_of(three.out).back(), "3 tracks checked: 2 with errors (2 errors), 3 warnings");
}

// "." and ".." are the folders they stand for, named by their own names.
TEST(TrackarcDoctor, TheCurrentFolderByItsOwnName) {
  Kit kit;
  // Run from inside the track's folder. The report shows "." as typed, but the files are judged
  // against the name OVAL: were "." taken for the track's name, OVAL.DAT and OVAL.TXT would not
  // match it and the status would not be 0.
  const RunResult track = testing_support::run(trackarc_program(), {"doctor", "."}, kit.dir / kTrack);
  EXPECT_EQ(track.status, 0) << track.err;
  EXPECT_EQ(track.out, report(".", {}));
  // From the same place ".." is TRACKS, recognised as such by its real name: there is no warning
  // about a folder of tracks under another name, as STAGING gets above. The track's path is built
  // on what was typed, hence "../OVAL".
  const RunResult tracks = testing_support::run(trackarc_program(), {"doctor", ".."}, kit.dir / kTrack);
  EXPECT_EQ(tracks.status, 0) << tracks.err;
  EXPECT_EQ(tracks.out, report("../OVAL", {}) + tracks_report("..", {}) +
                            "1 track checked: none with errors, 0 warnings\n");
}
