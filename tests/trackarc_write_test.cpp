// Trackarc end to end, the commands that write: extract against the
// unpacker, create against the independent encoder, and add, remove and
// rename against extracting everything, changing the files and packing
// the folder again; refusals leave every file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dos/names.h"
#include "folder_packing.h"
#include "host/folders.h"
#include "trackarc_fixtures.h"
#include "two_users.h"
#include "windows_under_wine.h"

namespace {

namespace fs = std::filesystem;
using namespace trackarc_test;

// Lower-case and duplicate names, another kind, members that overlap, one
// up to the very end: 2 + 4 x 27 = 110, then 15 bytes.
const std::string kOdd = raw_archive(4,
                                     {{"wall.txt", 4, 110, 3, 9},
                                      {"ATLANTA.TRK", 6, 114, 5, 6},
                                      {"WALL.TXT", 3, 120, 5, 3},
                                      {"z.bin", 4, 121, 5, 4}},
                                     "wwwwttttttWWWzz");

void unpack(const fs::path& archive, const fs::path& folder) {
  fs::create_directories(folder);
  base::Result<host::WorkFolder> target = host::WorkFolder::open(folder.string());
  ASSERT_TRUE(target);
  ASSERT_TRUE(testing_support::unpack_archive(archive.string(), *target, std::nullopt, std::nullopt, std::nullopt));
}

// A file put into a folder as a DOS host would: replacing one whose name
// differs only in case.
void put(const fs::path& folder, const std::string& name, const std::string& bytes) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (dos::to_lower_ascii(entry.path().filename().string()) == dos::to_lower_ascii(name)) fs::remove(entry.path());
  testing_support::write_file(folder / name, bytes);
}

// The archive that unpacking these bytes, editing the folder and packing
// it again gives.
std::string unpack_edit_pack(const std::string& archive, const std::function<void(const fs::path&)>& edit) {
  ScratchDir work;
  work.write("in.dat", archive);
  unpack(work / "in.dat", work / "files");
  edit(work / "files");
  base::Result<host::WorkFolder> source = host::WorkFolder::open((work / "files").string());
  EXPECT_TRUE(source);
  EXPECT_TRUE(testing_support::pack_folder((work / "out.dat").string(), *source, std::nullopt));
  return work.read("out.dat");
}

// A create and the archive it writes, x.dat, in a folder that `setup`
// fills.
struct CreateCase {
  Outcome run;
  std::vector<Member> packed;
};

void expect_created(const std::function<void(const ScratchDir&)>& setup, const std::vector<CreateCase>& cases) {
  for (const CreateCase& c : cases) {
    ScratchDir dir;
    setup(dir);
    expect_outcome(trackarc(dir, c.run.args), c.run);
    EXPECT_EQ(dir.read("x.dat"), packed_archive(c.packed)) << ::testing::PrintToString(c.run.args);
  }
}

std::string left_out(const std::string& path, const std::string& why) {
  return "trackarc: " + shown(path) + ": left out: " + why + "\n";
}

}  // namespace

// Of a folder, its files go in; folders in it and names that begin with a
// dot (.DS_Store, ._* from a Mac) are left out on every host, named as left
// out with -v, or always when the command line names them.
TEST(TrackarcCreate, DotFilesAndFoldersAreLeftOutOnEveryHost) {
  const std::string dot = "its name begins with a dot";
  expect_created(
      [](const ScratchDir& dir) {
        for (const char* name : {"in/a.txt", "in/.DS_Store", "in/._a.txt", "in/.hidden", "in/sub/b.txt"})
          dir.write(name, name);
      },
      {
          {{{"create", "x.dat", "in"}, 0, "", ""}, {{"A.TXT", "in/a.txt"}}},
          {{{"create", "-v", "x.dat", "in"},
            0,
            "added: A.TXT\n",
            left_out("in/.DS_Store", dot) + left_out("in/.hidden", dot) + left_out("in/._a.txt", dot) +
                left_out("in/sub", "a folder")},
           {{"A.TXT", "in/a.txt"}}},
          {{{"create", "x.dat", "in/.hidden", "in/a.txt"}, 0, "", left_out("in/.hidden", dot)}, {{"A.TXT", "in/a.txt"}}},
      });
}

// A link to a regular file is followed, the member taking the link's name;
// a dangling link, a FIFO and a link to a folder are left out.
TEST(TrackarcCreate, LinksToFilesAreFollowedAndSpecialFilesLeftOut) {
  if (testing_support::wine::active()) GTEST_SKIP() << "links and FIFOs of the POSIX host";
  expect_created(
      [](const ScratchDir& dir) {
        dir.write("in/a.txt", "a");
        dir.write("shared/tex.bmp", "texture");
        fs::create_symlink("../shared/tex.bmp", dir / "in/tex.bmp");
        fs::create_symlink("nowhere", dir / "in/dangle");
        fs::create_directory_symlink("../shared", dir / "in/linked");
        ASSERT_EQ(mkfifo((dir / "in/fifo").c_str(), 0644), 0);
      },
      {
          {{{"create", "x.dat", "in"}, 0, "", ""}, {{"A.TXT", "a"}, {"TEX.BMP", "texture"}}},
          {{{"create", "--verbose", "x.dat", "in"},
            0,
            "added: A.TXT\nadded: TEX.BMP\n",
            left_out("in/dangle", "a dangling link") + left_out("in/fifo", "a special file") +
                left_out("in/linked", "a link to a folder")},
           {{"A.TXT", "a"}, {"TEX.BMP", "texture"}}},
          {{{"create", "x.dat", "in/fifo", "in/dangle", "in/tex.bmp"},
            0,
            "",
            left_out("in/fifo", "a special file") + left_out("in/dangle", "a dangling link")},
           {{"TEX.BMP", "texture"}}},
      });
}

TEST(TrackarcCreate, MembersInThePackersOrderWhateverOrderTheFilesCome) {
  ScratchDir dir;
  dir.write("f/b.txt", std::string(50, 'b'));
  dir.write("f/A.trk", std::string(100, 'a'));
  dir.write("g/c.TXT", "c");
  const std::string worked_example = packed_archive({{"A.TRK", std::string(100, 'a')}, {"B.TXT", std::string(50, 'b')}});
  ASSERT_EQ(worked_example.size(), 206u);
  for (const Words& sources : {Words{"f"}, Words{"f/b.txt", "f/A.trk"}, Words{"f/A.trk", "f/b.txt"}}) {
    Words args{"create", "out.dat"};
    args.insert(args.end(), sources.begin(), sources.end());
    const RunResult r = trackarc(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(dir.read("out.dat"), worked_example);
  }
  // A folder and a file together; the old archive is replaced.
  EXPECT_EQ(trackarc(dir, {"create", "out.dat", "g/c.TXT", "f"}).status, 0);
  EXPECT_EQ(dir.read("out.dat"),
            packed_archive({{"A.TRK", std::string(100, 'a')}, {"B.TXT", std::string(50, 'b')}, {"C.TXT", "c"}}));
  // A folder that holds the archive does not pack the archive itself.
  dir.write("h/one.txt", "1");
  EXPECT_EQ(trackarc(dir, {"create", "h/h.dat", "h"}).status, 0);
  EXPECT_EQ(trackarc(dir, {"create", "h/h.dat", "h"}).status, 0);
  EXPECT_EQ(dir.read("h/h.dat"), packed_archive({{"ONE.TXT", "1"}}));
}

TEST(TrackarcCreate, RoundTripThroughListAndExtract) {
  ScratchDir dir;
  const std::vector<Member> files = {{"atlanta.trk", std::string(3000, '\x01')}, {"wall.txt", ""}, {"x", std::string("\xff\0y", 3)}};
  for (const Member& file : files) dir.write("src/" + file.name, file.bytes);
  ASSERT_EQ(trackarc(dir, {"create", "t.dat", "src"}).status, 0);
  const RunResult listed = trackarc(dir, {"list", "t.dat"});
  EXPECT_EQ(listed.out,
            "    0  ATLANTA.TRK         3000          83\n"
            "    1  WALL.TXT               0        3083\n"
            "    2  X                      3        3083\n");
  fs::create_directory(dir / "out");
  const RunResult extracted = trackarc(dir, {"extract", "t.dat", "-C", "out"});
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(snapshot(dir / "out"), snapshot(dir / "src"));
}

TEST(TrackarcCreate, RefusalsBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> files;
    Words sources;
    std::string err_starts;
  };
  const std::vector<Case> cases = {
      {"a name longer than 12", [](const ScratchDir& d) { d.write("f/thirteen.name", "x"); }, {"f"},
       "trackarc: " + shown("f/thirteen.name") + ": \"THIRTEEN.NAME\" cannot be a member name"},
      {"a name given twice", [](const ScratchDir& d) { d.write("a/x.txt", "1"), d.write("b/X.TXT", "2"); },
       {"a/x.txt", "b/X.TXT"}, "trackarc: " + shown("b/X.TXT") + ": a second file named X.TXT"},
      {"too many files",
       [](const ScratchDir& d) {
         for (int k = 0; k < 2428; ++k) d.write("f/" + std::to_string(k), "");
       },
       {"f"}, "trackarc: old.dat: more than 2427 files to pack"},
      {"an empty folder", [](const ScratchDir& d) { fs::create_directory(d / "f"); }, {"f"},
       "trackarc: old.dat: no file to pack"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    c.files(dir);
    dir.write("old.dat", kOdd);
    const auto before = snapshot(dir.path());
    Words args{"create", "old.dat"};
    args.insert(args.end(), c.sources.begin(), c.sources.end());
    const RunResult r = trackarc(dir, args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(r.err.starts_with(c.err_starts)) << c.what << ": " << r.err;
    EXPECT_EQ(snapshot(dir.path()), before) << c.what;
  }
}

// Every name that cannot be a member is told in the one run, one line
// each, and nothing is written.
TEST(TrackarcCreate, EveryNameThatCannotBeAMemberIsToldInOneRun) {
  const std::string err = "trackarc: " + shown("f/fourteen.names") +
                          ": \"FOURTEEN.NAMES\" cannot be a member name: it is longer than 12 characters\n"
                          "trackarc: " + shown("f/thirteen.name") +
                          ": \"THIRTEEN.NAME\" cannot be a member name: it is longer than 12 characters\n"
                          "trackarc: " + shown("b/X.TXT") + ": a second file named X.TXT\n";
  for (const char* command : {"create", "add"}) {
    ScratchDir dir;
    dir.write("old.dat", kOdd);
    dir.write("f/thirteen.name", "1");
    dir.write("f/fourteen.names", "2");
    dir.write("f/x.txt", "3");
    dir.write("b/X.TXT", "4");
    const auto before = snapshot(dir.path());
    const RunResult r = trackarc(dir, {command, "old.dat", "f", "b/X.TXT"});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, err) << command;
    EXPECT_EQ(snapshot(dir.path()), before) << command;
  }
}

TEST(TrackarcEdit, AddRemoveAndRenameGiveWhatUnpackEditPackGives) {
  struct Case {
    const char* what;
    Words args;
    std::function<void(const fs::path&)> edit;
  };
  const std::vector<Case> cases = {
      {"add a new file and one that replaces a member", {"add", "t.dat", "in/new.txt", "in/Wall.Txt"},
       [](const fs::path& f) { put(f, "new.txt", "new!"), put(f, "Wall.Txt", "another wall"); }},
      {"add a folder", {"add", "t.dat", "in"},
       [](const fs::path& f) { put(f, "new.txt", "new!"), put(f, "Wall.Txt", "another wall"); }},
      {"remove by wildcard", {"remove", "t.dat", "W*"}, [](const fs::path& f) { fs::remove(f / "wall.txt"); }},
      {"remove two", {"remove", "t.dat", "z.bin", "*.TRK"},
       [](const fs::path& f) { fs::remove(f / "z.bin"), fs::remove(f / "atlanta.trk"); }},
      {"rename", {"rename", "t.dat", "atlanta.TRK", "Bristol.trk"},
       [](const fs::path& f) { fs::rename(f / "atlanta.trk", f / "Bristol.trk"); }},
      {"rename in case only", {"rename", "t.dat", "z.bin", "Z.BIN"}, [](const fs::path&) {}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", kOdd);
    dir.write("in/new.txt", "new!");
    dir.write("in/Wall.Txt", "another wall");
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << c.what;
    EXPECT_EQ(dir.read("t.dat"), unpack_edit_pack(kOdd, c.edit)) << c.what;
  }
}

TEST(TrackarcEdit, RefusalsLeaveTheArchiveAsItWas) {
  const std::string unsafe = packed_archive({{"A.TRK", "a"}, {"CON.TXT", "c"}});
  const std::string track = packed_archive({{"OTHER.TXT", "o"}, {"OVAL.STP", "s"}, {"OVAL.TRK", "t"}});
  struct Case {
    const char* what;
    std::string archive;
    Words args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"removing every member", kOdd, {"remove", "t.dat", "*"},
       "trackarc: t.dat: it would be left without a member; nothing removed\n"},
      {"removing what is not there", kOdd, {"remove", "t.dat", "z.bin", "nosuch.*"},
       "trackarc: t.dat: no member matches nosuch.*; nothing removed\n"},
      {"renaming onto another member", kOdd, {"rename", "t.dat", "z.bin", "wall.TXT"},
       "trackarc: t.dat: a member is named WALL.TXT already\n"},
      {"renaming to a name no member may have", kOdd, {"rename", "t.dat", "z.bin", "LPT1.TXT"},
       "trackarc: \"LPT1.TXT\" cannot be a member name: it could not be a file\n"},
      {"renaming to a long name", kOdd, {"rename", "t.dat", "z.bin", "abcdefghi.txt"},
       "trackarc: \"ABCDEFGHI.TXT\" cannot be a member name: it is longer than 12 characters\n"},
      {"renaming what is not there", kOdd, {"rename", "t.dat", "nosuch", "x"},
       "trackarc: t.dat: no member is named nosuch\n"},
      {"renaming by a pattern that matches nothing", track, {"rename", "t.dat", "nosuch.*", "x.*"},
       "trackarc: t.dat: no member is named nosuch.*\n"},
      {"renaming two members to one name", track, {"rename", "t.dat", "oval.*", "x"},
       "trackarc: t.dat: OVAL.STP and OVAL.TRK would both be named X\n"},
      {"renaming every member to one name", track, {"rename", "t.dat", "*.*", "same"},
       "trackarc: t.dat: OTHER.TXT and OVAL.STP would both be named SAME\n"
       "trackarc: t.dat: OTHER.TXT and OVAL.TRK would both be named SAME\n"},
      {"renaming by a pattern onto a member left as it is", track, {"rename", "t.dat", "*.trk", "Other.Txt"},
       "trackarc: t.dat: OVAL.TRK would be named OTHER.TXT, and a member is named OTHER.TXT already\n"},
      {"a new name with a wildcard the old one lacks", track, {"rename", "t.dat", "oval.trk", "mesa.*"},
       "trackarc: t.dat: the new name mesa.* has more * or ? than oval.trk; nothing renamed\n"},
      {"adding a long name", kOdd, {"add", "t.dat", "in/thirteen.name"},
       "trackarc: " + shown("in/thirteen.name") +
           ": \"THIRTEEN.NAME\" cannot be a member name: it is longer than 12 characters\n"},
      {"adding the archive to itself", kOdd, {"add", "t.dat", "t.dat"},
       "trackarc: t.dat: it is the archive being written\n"},
      {"an archive that does not unpack", unsafe, {"add", "t.dat", "in/new.txt"},
       "trackarc: t.dat: member name \"con.txt\" cannot be a file\n"},
      {"not a track archive", "Hello, a text file\r\n", {"remove", "t.dat", "x"},
       "trackarc: t.dat: not a track archive: the file ends inside its directory\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", c.archive);
    dir.write("in/new.txt", "new!");
    dir.write("in/thirteen.name", "x");
    const auto before = snapshot(dir.path());
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(snapshot(dir.path()), before) << c.what;
  }
}

// Adding to an archive that is not there makes it: the bytes, and with -v
// the lines, that creating it of the same files gives.
TEST(TrackarcEdit, AddMakesAMissingArchiveAsCreateWould) {
  for (const Words& sources : std::vector<Words>{{"in"}, {"in/Wall.Txt", "in/new.txt"}}) {
    ScratchDir dir;
    dir.write("in/new.txt", "new!");
    dir.write("in/Wall.Txt", "another wall");
    Words add{"add", "-v", "added.dat"}, create{"create", "-v", "created.dat"};
    add.insert(add.end(), sources.begin(), sources.end());
    create.insert(create.end(), sources.begin(), sources.end());
    const RunResult added = trackarc(dir, add);
    const RunResult created = trackarc(dir, create);
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "added: NEW.TXT\nadded: WALL.TXT\n");
    EXPECT_EQ(added.out + added.err, created.out + created.err);
    EXPECT_EQ(dir.read("added.dat"), packed_archive({{"NEW.TXT", "new!"}, {"WALL.TXT", "another wall"}}));
    EXPECT_EQ(dir.read("added.dat"), dir.read("created.dat"));
  }
}

// A rename by DOS wildcards: each * and ? of the new name keeps what the
// same one of the old name matched; a plain name renames one member.
TEST(TrackarcEdit, RenameByPatternRenamesEveryMemberItMatches) {
  const std::vector<Member> track = {{"OVAL.STP", "s"}, {"OVAL.TRK", "t"}, {"OVAL2.TRK", "2"}, {"RULES.TXT", "r"}};
  const struct {
    Words args;
    std::string out;
    std::vector<Member> after;
  } cases[] = {
      {{"oval.*", "mesa.*"},
       "renamed: OVAL.STP to MESA.STP\nrenamed: OVAL.TRK to MESA.TRK\n",
       {{"MESA.STP", "s"}, {"MESA.TRK", "t"}, {"OVAL2.TRK", "2"}, {"RULES.TXT", "r"}}},
      {{"oval*.trk", "mesa*.old"},
       "renamed: OVAL.TRK to MESA.OLD\nrenamed: OVAL2.TRK to MESA2.OLD\n",
       {{"MESA.OLD", "t"}, {"MESA2.OLD", "2"}, {"OVAL.STP", "s"}, {"RULES.TXT", "r"}}},
      {{"o?al.?t?", "?ld.s?t"},
       "renamed: OVAL.STP to VLD.SST\n",
       {{"OVAL.TRK", "t"}, {"OVAL2.TRK", "2"}, {"RULES.TXT", "r"}, {"VLD.SST", "s"}}},
      {{"rules.txt", "Readme"}, "renamed: RULES.TXT to README\n",
       {{"OVAL.STP", "s"}, {"OVAL.TRK", "t"}, {"OVAL2.TRK", "2"}, {"README", "r"}}},
      {{"*.trk", "*"}, "renamed: OVAL.TRK to OVAL\nrenamed: OVAL2.TRK to OVAL2\n",
       {{"OVAL", "t"}, {"OVAL.STP", "s"}, {"OVAL2", "2"}, {"RULES.TXT", "r"}}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", packed_archive(track));
    Words args{"rename", "-v", "t.dat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = trackarc(dir, args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(dir.read("t.dat"), packed_archive(c.after)) << ::testing::PrintToString(c.args);
  }
}

// A name the game cannot load is warned of, in the doctor's words, one line
// each, for every member the command names so; the archive is written all
// the same.
TEST(TrackarcEdit, NamesTheGameCannotLoadAreWarnedOf) {
  const auto warning = [](const std::string& archive, const std::string& fault, const std::string& rename) {
    return "trackarc: warning: a member of " + archive + " with " + fault +
           ", so the game cannot find it: trackarc rename " + archive + " " + rename + "\n";
  };
  const std::string space = "a space in its name, which DOS does not allow";
  const std::string long_base = "9 characters before the dot, more than the 8 DOS allows";
  const struct {
    Words args;
    std::string err;
    std::vector<Member> after;
  } cases[] = {
      {{"create", "n.dat", "in/abcdefghi.st", "in/A B.STP", "in/ok.trk"},
       warning("n.dat", space, "\"A B.STP\" AB.STP") + warning("n.dat", long_base, "ABCDEFGHI.ST ABCDEFGH.ST"),
       {{"A B.STP", "b"}, {"ABCDEFGHI.ST", "l"}, {"OK.TRK", "k"}}},
      {{"add", "n.dat", "in/A B.STP"}, warning("n.dat", space, "\"A B.STP\" AB.STP"), {{"A B.STP", "b"}}},
      {{"add", "t.dat", "in/A B.STP"}, warning("t.dat", space, "\"A B.STP\" AB.STP"),
       {{"A B.STP", "b"}, {"OVAL.TRK", "t"}, {"WEIRD[1].TXT", "w"}}},
      {{"add", "t.dat", "in/ok.trk"}, "", {{"OK.TRK", "k"}, {"OVAL.TRK", "t"}, {"WEIRD[1].TXT", "w"}}},
      {{"rename", "t.dat", "oval.trk", "ovalnigh1.tr"}, warning("t.dat", long_base, "OVALNIGH1.TR OVALNIGH.TR"),
       {{"OVALNIGH1.TR", "t"}, {"WEIRD[1].TXT", "w"}}},
      {{"rename", "t.dat", "oval.*", "o+al.*"},
       warning("t.dat", "the character + in its name, which DOS does not allow", "O+AL.TRK OAL.TRK"),
       {{"O+AL.TRK", "t"}, {"WEIRD[1].TXT", "w"}}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", packed_archive({{"OVAL.TRK", "t"}, {"WEIRD[1].TXT", "w"}}));
    dir.write("in/abcdefghi.st", "l");
    dir.write("in/A B.STP", "b");
    dir.write("in/ok.trk", "k");
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
    EXPECT_EQ(dir.read(c.args[1]), packed_archive(c.after)) << ::testing::PrintToString(c.args);
  }
}

TEST(TrackarcExtract, WhatTheUnpackerWritesAndOnlyTheNamesAskedFor) {
  ScratchDir dir;
  dir.write("t.dat", kOdd);
  unpack(dir / "t.dat", dir / "expected");
  fs::create_directory(dir / "all");
  const RunResult all = trackarc(dir, {"extract", "-v", "t.dat", "-C", "all"});
  EXPECT_EQ(all.status, 0) << all.err;
  // The later WALL.TXT replaces the file the earlier one made, without
  // --force; z.bin shares its bytes with WALL.TXT.
  EXPECT_EQ(all.out, "written: " + shown("all/wall.txt") + "\nwritten: " + shown("all/atlanta.trk") +
                         "\nreplaced: " + shown("all/wall.txt") + "\nwritten: " + shown("all/z.bin") + "\n");
  EXPECT_EQ(snapshot(dir / "all"), snapshot(dir / "expected"));
  EXPECT_EQ(dir.read("all/z.bin"), "WWzz");

  fs::create_directory(dir / "some");
  const RunResult some = trackarc(dir, {"extract", "-C", "some", "t.dat", "*.TRK", "Z?BIN", "nosuch"});
  EXPECT_EQ(some.status, 1);
  EXPECT_EQ(some.err, "trackarc: t.dat: no member matches nosuch\n");
  EXPECT_EQ(dir.names("some"), (std::vector<std::string>{"atlanta.trk", "z.bin"}));

  // Into the current folder by default.
  ScratchDir here;
  here.write("t.dat", packed_archive({{"ONE.TXT", "1"}}));
  EXPECT_EQ(trackarc(here, {"extract", "t.dat"}).status, 0);
  EXPECT_EQ(here.read("one.txt"), "1");
}

// The folder of -C is made when missing, with the folders above it; an
// existing one on the way is found in any case and used as it is.
TEST(TrackarcExtract, IntoAFolderMadeWithItsParents) {
  const struct {
    std::string into;
    std::string lands;  // where the files land
    std::vector<std::string> top;  // the names of the scratch folder then
  } cases[] = {
      {"new/deep", "new/deep", {"in", "new", "t.dat"}},
      {"in/deep/er", "in/deep/er", {"in", "t.dat"}},
      {"IN/Deep", "in/Deep", {"in", "t.dat"}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", packed_archive({{"A.TXT", "a\r\n"}, {"B.TRK", "\xff"}}));
    dir.write("in/x", "x");
    const RunResult r = trackarc(dir, {"extract", "t.dat", "-C", c.into});
    EXPECT_EQ(r.status, 0) << c.into << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << c.into;
    EXPECT_EQ(snapshot(dir / c.lands), (std::map<std::string, std::string>{{"a.txt", "a\r\n"}, {"b.trk", "\xff"}}))
        << c.into;
    EXPECT_EQ(dir.names("."), c.top) << c.into;
  }
}

// A link on the way to the folder of -C is followed only when it is the
// user's own or root's: another user's is refused before anything is made.
TEST(TrackarcExtract, MakingTheFolderFollowsNoLinkOfAnotherUser) {
  if (testing_support::wine::active()) GTEST_SKIP() << "links and owners of the POSIX host";
  for (const testing_support::LinkCase& c : testing_support::link_cases()) {
    ScratchDir dir;
    fs::permissions(dir.path(), fs::perms(c.folder_mode));
    testing_support::make_folder(dir / "real", c.runner, 0755);
    testing_support::make_file(dir / "t.dat", packed_archive({{"A.TXT", "a"}}), c.runner, 0644);
    testing_support::make_link("real", dir / "via", c.link_owner);
    const RunResult r =
        testing_support::run_as(c.runner, trackarc_program(), {"extract", "t.dat", "-C", "via/deep"}, dir.path());
    if (c.refused) {
      EXPECT_EQ(r.status, 2) << c.what;
      EXPECT_EQ(r.err, "trackarc: via/deep: " + c.refusal + "\n") << c.what;
      EXPECT_FALSE(fs::exists(dir / "real/deep")) << c.what;
    } else {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(dir.read("real/deep/a.txt"), "a") << c.what;
    }
  }
}

// A file to pack that is reached through a link owned by another user
// (the file's own name, a folder on the way, an entry of a folder given)
// is not read: create and add are refused with a message naming it,
// before anything is written. A link of the user's own, or of root's, is
// followed and its file packed.
TEST(TrackarcCreate, FilesReachedThroughALinkOfAnotherUserAreNotPacked) {
  if (testing_support::wine::active()) GTEST_SKIP() << "links and owners of the POSIX host";
  const std::string kOld = packed_archive({{"OLD.TXT", "old"}});
  const struct {
    Words args;
    const char* link;
    const char* target;
    const char* refused_at;  // as the message names it
  } ways[] = {
      {{"create", "x.dat", "notes.txt"}, "notes.txt", "private/notes.txt", "notes.txt"},
      {{"create", "x.dat", "via/notes.txt"}, "via", "private", "via/notes.txt"},
      {{"create", "x.dat", "in"}, "in/notes.txt", "../private/notes.txt", "in/notes.txt"},
      {{"add", "x.dat", "notes.txt"}, "notes.txt", "private/notes.txt", "notes.txt"},
  };
  for (const testing_support::LinkCase& c : testing_support::link_cases()) {
    for (const auto& way : ways) {
      const std::string label = std::string(c.what) + ", " + ::testing::PrintToString(way.args);
      ScratchDir dir;
      testing_support::make_folder(dir / "private", c.runner, 0700);
      testing_support::make_file(dir / "private/notes.txt", "PRIVATE", c.runner, 0600);
      testing_support::make_folder(dir / "in", c.runner, c.folder_mode);
      if (way.args[0] == "add") testing_support::make_file(dir / "x.dat", kOld, c.runner, 0644);
      testing_support::make_folder(dir.path(), c.runner, c.folder_mode);
      testing_support::make_link(way.target, dir / way.link, c.link_owner);

      const RunResult r = testing_support::run_as(c.runner, trackarc_program(), way.args, dir.path());
      if (c.refused) {
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_EQ(r.err, "trackarc: " + std::string(way.refused_at) + ": " + c.refusal + "\n") << label;
        if (way.args[0] == "add") {
          EXPECT_EQ(dir.read("x.dat"), kOld) << label;
        } else {
          EXPECT_FALSE(fs::exists(dir / "x.dat")) << label;
        }
      } else {
        EXPECT_EQ(r.status, 0) << label << ": " << r.err;
        std::vector<Member> packed{{"NOTES.TXT", "PRIVATE"}};
        if (way.args[0] == "add") packed.push_back({"OLD.TXT", "old"});
        EXPECT_EQ(dir.read("x.dat"), packed_archive(packed)) << label;
      }
    }
  }
}

// A replacement keeps the permission bits of a file of the user's own; a
// file of another user's (a 0666 one planted in a shared folder) lends
// them to nothing of the user's: the new file takes the user's umask.
TEST(TrackarcExtract, ReplacedFilesKeepTheBitsOnlyOfTheUsersOwn) {
  if (testing_support::wine::active()) GTEST_SKIP() << "owners and permission bits of the POSIX host";
  const mode_t mask = umask(0);
  umask(mask);
  const uid_t runner = testing_support::running_as_root() ? testing_support::kVictim : geteuid();
  const struct {
    Words args;
    const char* replaced;
    uid_t owner;
    mode_t before;
    mode_t after;
  } cases[] = {
      {{"extract", "--force", "t.dat", "-C", "out"}, "out/A.TXT", runner, 0640, 0640},
      {{"create", "x.dat", "in"}, "x.dat", runner, 0640, 0640},
      {{"extract", "--force", "t.dat", "-C", "out"}, "out/A.TXT", testing_support::kAttacker, 0666, 0666 & ~mask},
      {{"create", "x.dat", "in"}, "x.dat", testing_support::kAttacker, 0666, 0666 & ~mask},
  };
  for (const auto& c : cases) {
    if (c.owner != runner && !testing_support::running_as_root()) continue;  // no other user to own it
    const std::string label = ::testing::PrintToString(c.args) + " over a file of uid " + std::to_string(c.owner);
    ScratchDir dir;
    testing_support::make_file(dir / "t.dat", packed_archive({{"A.TXT", "new a"}}), runner, 0644);
    testing_support::make_file(dir / "in/A.TXT", "new a", runner, 0644);
    testing_support::make_folder(dir / "in", runner, 0755);
    testing_support::make_folder(dir / "out", runner, 0777);
    testing_support::make_folder(dir.path(), runner, 0777);
    testing_support::make_file(dir / c.replaced, "the old bytes", c.owner, c.before);

    const RunResult r = testing_support::run_as(runner, trackarc_program(), c.args, dir.path());
    EXPECT_EQ(r.status, 0) << label << ": " << r.err;
    struct stat st;
    ASSERT_EQ(stat((dir / c.replaced).c_str(), &st), 0) << label;
    EXPECT_EQ(st.st_uid, runner) << label;
    EXPECT_EQ(st.st_mode & 07777, c.after) << label << ": " << std::oct << (st.st_mode & 07777);
  }
}

// -O writes the matching members' bytes, every byte as it is, one after
// the other in directory order (not in the order of the names asked for),
// and writes no file.
TEST(TrackarcExtract, ToStandardOutputInDirectoryOrder) {
  if (testing_support::wine::active()) GTEST_SKIP() << "the Wine runs read standard output as lines ending in CR LF";
  const struct {
    Words args;
    int status;
    std::string out;
  } cases[] = {
      {{"extract", "t.dat", "-O"}, 0, "wwwwttttttWWWWWzz"},
      {{"extract", "--to-stdout", "t.dat", "Z*", "*.TRK"}, 0, "ttttttWWzz"},
      {{"extract", "-O", "b.dat"}, 0, std::string("a\r\nb\n\0\x1b\xff", 8)},
      {{"extract", "t.dat", "-O", "nosuch"}, 1, ""},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", kOdd);
    dir.write("b.dat", packed_archive({{"A.TXT", "a\r\nb\n"}, {"B.BIN", std::string("\0\x1b\xff", 3)}}));
    const auto before = snapshot(dir.path());
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.status == 0 ? "" : "trackarc: t.dat: no member matches nosuch\n");
    EXPECT_EQ(snapshot(dir.path()), before) << ::testing::PrintToString(c.args);
  }
}

// -v names each member written, replaced or removed, one line each on
// standard output, in the order of the names; a member skipped is named on
// standard error, as without -v.
TEST(TrackarcVerbose, EachMemberWrittenReplacedRemovedOrSkipped) {
  const Outcome cases[] = {
      {{"create", "-v", "n.dat", "in"}, 0, "added: A.TXT\nadded: C.TXT\n", ""},
      {{"add", "t.dat", "--verbose", "in/c.txt", "in/a.txt"}, 0, "replaced: A.TXT\nadded: C.TXT\n", ""},
      {{"remove", "-v", "t.dat", "*.TXT"}, 0, "removed: A.TXT\n", ""},
      {{"rename", "-v", "t.dat", "b.trk", "z.trk"}, 0, "renamed: B.TRK to Z.TRK\n", ""},
      {{"extract", "-v", "t.dat", "-C", "new"}, 0,
       "written: " + shown("new/a.txt") + "\nwritten: " + shown("new/b.trk") + "\n", ""},
      {{"extract", "-v", "--force", "t.dat", "-C", "out"}, 0,
       "replaced: " + shown("out/a.txt") + "\nwritten: " + shown("out/b.trk") + "\n", ""},
      {{"extract", "-v", "t.dat", "-C", "out"}, 1, "written: " + shown("out/b.trk") + "\n",
       "trackarc: " + shown("out/a.txt") + ": it exists; not replaced without --force\n"},
  };
  for (const Outcome& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", packed_archive({{"A.TXT", "a"}, {"B.TRK", "b"}}));
    dir.write("in/a.txt", "new a");
    dir.write("in/c.txt", "c");
    dir.write("out/a.txt", "old a");
    expect_outcome(trackarc(dir, c.args), c);
  }
}

TEST(TrackarcExtract, NamesThatCannotBeFilesAreRefusedAndTheOthersStillGo) {
  ScratchDir dir;
  dir.write("t.dat", packed_archive({{"..", "up"}, {"A.TXT", "a"}, {"D\x7f.TXT", "del"}, {"NUL.TXT", "n"}, {"Z.TXT", "z"}}));
  fs::create_directory(dir / "out");
  const RunResult r = trackarc(dir, {"extract", "t.dat", "-C", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "trackarc: t.dat: member name \"..\" cannot be a file\n"
            "trackarc: t.dat: member name \"d\\x7F.txt\" cannot be a file\n"
            "trackarc: t.dat: member name \"nul.txt\" cannot be a file\n");
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{"a.txt", "z.txt"}));
  EXPECT_EQ(dir.names("."), (std::vector<std::string>{"out", "t.dat"}));
}

TEST(TrackarcExtract, TheConsolesAndThePortsOtherNamesAreDevicesToo) {
  ScratchDir dir;
  dir.write("t.dat", packed_archive({{"A.TXT", "a"}, {"COM\xc2\xb2.TRK", "m"}, {"CONIN$", "i"}, {"CONOUT$.TXT", "o"},
                                     {"LPT\xc2\xb9", "l"}, {"Z.TXT", "z"}}));
  fs::create_directory(dir / "out");
  const RunResult r = trackarc(dir, {"extract", "t.dat", "-C", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "trackarc: t.dat: member name \"com\xc2\xb2.trk\" cannot be a file\n"
            "trackarc: t.dat: member name \"conin$\" cannot be a file\n"
            "trackarc: t.dat: member name \"conout$.txt\" cannot be a file\n"
            "trackarc: t.dat: member name \"lpt\xc2\xb9\" cannot be a file\n");
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{"a.txt", "z.txt"}));
}

TEST(TrackarcExtract, ExistingFilesStayUnlessForced) {
  ScratchDir dir;
  dir.write("t.dat", packed_archive({{"A.TXT", "new a"}, {"B.TXT", "new b"}}));
  dir.write("out/A.TXT", "old a");
  const RunResult kept = trackarc(dir, {"extract", "t.dat", "-C", "out"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "trackarc: " + shown("out/A.TXT") +
                          ": it exists; not replaced without --force\n");
  EXPECT_EQ(dir.read("out/A.TXT"), "old a");
  EXPECT_EQ(dir.read("out/b.txt"), "new b");
  const RunResult forced = trackarc(dir, {"extract", "--force", "t.dat", "-C", "out"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_EQ(dir.read("out/A.TXT"), "new a");
}

TEST(TrackarcExtract, ForceNeverWritesThroughALink) {
  if (testing_support::wine::active()) GTEST_SKIP() << "links of the POSIX host";
  ScratchDir dir;
  dir.write("t.dat", packed_archive({{"A.TXT", "new a"}, {"B.TXT", "new b"}}));
  dir.write("victim", "private");
  dir.write("out/b.txt", "old b");
  fs::create_directory_symlink(dir / "out", dir / "elsewhere");
  fs::create_symlink(dir / "victim", dir / "out/a.txt");
  fs::create_hard_link(dir / "out/b.txt", dir / "hard");
  const RunResult r = trackarc(dir, {"extract", "--force", "t.dat", "-C", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "trackarc: out/a.txt: not a regular file; not replaced\n");
  EXPECT_EQ(dir.read("victim"), "private");
  EXPECT_TRUE(fs::is_symlink(dir / "out/a.txt"));
  // The file itself is replaced: its other name keeps the old bytes.
  EXPECT_EQ(dir.read("out/b.txt"), "new b");
  EXPECT_EQ(dir.read("hard"), "old b");
}

// An existing file that is read-only (the Windows attribute, a mode
// without write bits here) is not replaced, and the message says it is
// read-only rather than that something could not be created: the archive
// an edit or create would write, the file extract --force would replace.
// Root writes a file whatever its mode: as root the POSIX program runs as
// another user.
TEST(TrackarcWrite, ReadOnlyFilesAreNotReplacedAndSaySo) {
  const bool wine = testing_support::wine::active();
  const uid_t runner = !wine && testing_support::running_as_root() ? testing_support::kVictim : geteuid();
  const std::string archive = packed_archive({{"A.TXT", "a"}, {"B.TXT", "b"}});
  const struct {
    Words args;
    const char* read_only;
  } cases[] = {
      {{"add", "t.dat", "b.txt"}, "t.dat"},
      {{"remove", "t.dat", "B.TXT"}, "t.dat"},
      {{"rename", "t.dat", "A.TXT", "C.TXT"}, "t.dat"},
      {{"create", "t.dat", "b.txt"}, "t.dat"},
      {{"extract", "--force", "t.dat", "-C", "out", "A.TXT"}, "out/a.txt"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", archive);
    dir.write("b.txt", "b");
    dir.write("out/a.txt", "old a");
    fs::permissions(dir.path(), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
    testing_support::set_read_only(dir / c.read_only, true);
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const RunResult r = wine ? trackarc(dir, c.args) : testing_support::run_as(runner, trackarc_program(), c.args, dir.path());
    testing_support::set_read_only(dir / c.read_only, false);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, "trackarc: " + shown(c.read_only) + ": it is read-only; not replaced\n") << c.args[0];
    EXPECT_EQ(snapshot(dir.path()), before) << c.args[0];
  }
}

// Members whose names differ only in the case of letters beyond A-Z are
// two files on Linux, and one on Windows, which folds that case: there the
// later is refused, saying which file of the same run has its name, with
// --force as without, and the earlier keeps its bytes. A file that was
// there before under such a name is, on Windows, the member's file, kept
// or replaced (keeping its name) as any existing file is.
TEST(TrackarcExtract, NamesThatWindowsFoldsAlikeAreOneFileThere) {
  const bool windows = testing_support::wine::active();
  const std::string archive = packed_archive({{"ÄX.TXT", "upper"}, {"B.TXT", "b"}, {"äX.TXT", "lower"}});
  for (const Words& args : {Words{"extract", "t.dat", "-C", "out"}, Words{"extract", "--force", "t.dat", "-C", "out"}}) {
    ScratchDir dir;
    dir.write("t.dat", archive);
    const RunResult r = trackarc(dir, args);
    EXPECT_EQ(r.status, windows ? 1 : 0) << args[1];
    EXPECT_EQ(r.err, windows ? "trackarc: " + shown("out/äx.txt") + ": Windows takes it for " + shown("out/Äx.txt") +
                                   ", which this run wrote; not written\n"
                             : "")
        << args[1];
    EXPECT_EQ(dir.names("out"), windows ? (std::vector<std::string>{"b.txt", "Äx.txt"})
                                        : (std::vector<std::string>{"b.txt", "Äx.txt", "äx.txt"}))
        << args[1];
    EXPECT_EQ(dir.read("out/Äx.txt"), "upper") << args[1];
    if (!windows) {
      EXPECT_EQ(dir.read("out/äx.txt"), "lower") << args[1];
    }
  }

  const struct {
    bool force;
    int status;
    std::string err;
    std::vector<std::string> names;
    std::string kept;  // in Äx.txt
  } existing[] = {
      {false, windows ? 1 : 0,
       windows ? "trackarc: " + shown("out/Äx.txt") + ": it exists; not replaced without --force\n" : "",
       windows ? std::vector<std::string>{"Äx.txt"} : std::vector<std::string>{"Äx.txt", "äx.txt"}, "old"},
      {true, 0, "", windows ? std::vector<std::string>{"Äx.txt"} : std::vector<std::string>{"Äx.txt", "äx.txt"},
       windows ? "lower" : "old"},
  };
  for (const auto& c : existing) {
    ScratchDir dir;
    dir.write("t.dat", packed_archive({{"äX.TXT", "lower"}}));
    dir.write("out/Äx.txt", "old");
    Words args{"extract", "t.dat", "-C", "out"};
    if (c.force) args.push_back("--force");
    const RunResult r = trackarc(dir, args);
    EXPECT_EQ(r.status, c.status) << c.force;
    EXPECT_EQ(r.err, c.err) << c.force;
    EXPECT_EQ(dir.names("out"), c.names) << c.force;
    EXPECT_EQ(dir.read("out/Äx.txt"), c.kept) << c.force;
  }
}
