// Arcsplice end to end: the built program merging real archives in scratch
// folders, every byte of the rewritten destination, stdout and the exit
// status compared.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "arcsplice_fixtures.h"
#include "version.h"

namespace {

using namespace arcsplice_test;
using testing_support::raw_archive;
using testing_support::RunResult;
using testing_support::ScratchDir;

using Names = std::vector<std::string>;

const std::string kUsage =
    "Arcsplice - merges one track archive of the game into another\n"
    "Copyright (c) 2026 the Arcsplice authors\n"
    "Free software under the MIT License; you may copy and share it.\n"
    "\n"
    "Arcsplice args : <SrcDATName> <DstDATName> [SrcTrkName] [DstTrkName]\n";

void expect_merged(const RunResult& r, const std::string& temp_folder) {
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, temp_folder);
  EXPECT_EQ(r.err, "");
}

}  // namespace

TEST(ArcspliceMerge, UsageWithFewerThanTwoArguments) {
  for (const Names& args : {Names{}, Names{"atlanta.dat"}}) {
    ScratchDir dir;
    dir.write("atlanta.dat", kAtlanta);
    RunResult r = arcsplice(dir, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.names(), Names{"atlanta.dat"});
  }
}

TEST(ArcspliceMerge, VersionAndHelpCreateNothing) {
  for (const char* arg : {"--version", "--help", "-h", "/?"}) {
    ScratchDir dir;
    RunResult r = arcsplice(dir, {arg});
    EXPECT_EQ(r.status, 0) << arg;
    if (std::string(arg) == "--version") {
      EXPECT_EQ(r.out, std::string("Arcsplice ") + cli::kVersion + "\n");
    } else {
      EXPECT_EQ(r.out.rfind(kUsage, 0), 0u) << arg;
      EXPECT_NE(r.out.find("\nMerges the members of SrcDATName into DstDATName"), std::string::npos) << arg;
    }
    EXPECT_EQ(r.err, "") << arg;
    EXPECT_TRUE(dir.names().empty()) << arg;
  }
}

// An argument that begins with "--" is an option wherever it stands: help
// and version in any case are answered, any other is refused with status 2,
// even alone. A lone "--" ends the options, so an archive whose name
// begins with "--" can follow it. Single-dash and slash words ask for help
// only alone; beside another word a dash and more is an option too, and
// refused before anything is made, a slash word an archive name like any.
TEST(ArcspliceMerge, CommandLineTable) {
  ScratchDir empty;
  const std::string help = arcsplice(empty, {"--help"}).out;
  ASSERT_EQ(help.rfind(kUsage + "\nMerges the members of SrcDATName into DstDATName", 0), 0u) << help;
  const std::string version = std::string("Arcsplice ") + cli::kVersion + "\n";
  const std::string merged = testing_support::shown("./dir2");
  const auto refused = [](const std::string& option) { return testing_support::refusal("arcsplice", option); };
  const struct {
    Names args;
    int status;
    std::string out;
    std::string err;
    std::string created = "";  // the archive the merge creates
  } cases[] = {
      {{"--HELP"}, 0, help, ""},
      {{"-H"}, 0, help, ""},
      {{"-?"}, 0, help, ""},
      {{"/h"}, 0, help, ""},
      {{"/H"}, 0, help, ""},
      {{"atlanta.dat", "--help"}, 0, help, ""},
      {{"atlanta.dat", "BRISTOL.DAT", "--Help"}, 0, help, ""},
      {{"atlanta.dat", "BRISTOL.DAT", "atlanta", "bristol", "--help"}, 0, help, ""},
      {{"--VERSION"}, 0, version, ""},
      {{"atlanta.dat", "BRISTOL.DAT", "--version"}, 0, version, ""},
      {{"--verison"}, 2, "", refused("--verison")},
      {{"--hel"}, 2, "", refused("--hel")},
      {{"atlanta.dat", "--hel"}, 2, "", refused("--hel")},
      {{"atlanta.dat", "BRISTOL.DAT", "--force"}, 2, "", refused("--force")},
      {{"--bogus", "atlanta.dat", "BRISTOL.DAT"}, 2, "", refused("--bogus")},
      {{"--"}, 0, kUsage, ""},
      {{"--", "--help"}, 0, kUsage, ""},
      {{"atlanta.dat", "--", "--help"}, 0, merged, "", "--help"},
      {{"atlanta.dat", "-v"}, 2, "", refused("-v")},
      {{"-x", "atlanta.dat", "NEW.DAT"}, 2, "", refused("-x")},
      {{"atlanta.dat", "-h"}, 2, "", refused("-h")},
      {{"atlanta.dat", "-H"}, 2, "", refused("-H")},
      {{"--", "atlanta.dat", "-v.dat"}, 0, merged, "", "-v.dat"},
      // The lone "-" is a name as it always was.
      {{"atlanta.dat", "-"}, 0, merged, "", "-"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    ScratchDir dir;
    dir.write("atlanta.dat", kAtlanta);
    dir.write("BRISTOL.DAT", kBristol);
    auto expected_tree = testing_support::snapshot(dir);
    if (!c.created.empty()) expected_tree[c.created] = kAtlanta;
    const RunResult r = arcsplice(dir, c.args);
    EXPECT_EQ(r.status, c.status) << joined;
    EXPECT_EQ(r.out, c.out) << joined;
    EXPECT_EQ(r.err, c.err) << joined;
    EXPECT_EQ(testing_support::snapshot(dir), expected_tree) << joined;
  }
}

// A merge that completes may still do less than the user meant: a renaming
// merge whose source track names no member renames nothing, and two
// archives without members leave nothing to write. Each says so in one
// line, and the status stays 0; standard output is the folder's name alone.
TEST(ArcspliceMerge, CompletedMergesTellWhatDidNotHappen) {
  const std::string empty = testing_support::raw_archive(0, {});
  const std::string kNothingRenamed =
      "arcsplice: no member of atlanta.dat is named after track texas; nothing was renamed\n";
  const struct {
    const char* what;
    std::string source;
    std::optional<std::string> destination;  // BRISTOL.DAT before, absent when none
    Names args;
    std::string err;
    std::optional<std::string> merged;  // BRISTOL.DAT after, absent when none
  } cases[] = {
      {"renaming after a track no member is named after", kAtlanta, kBristol,
       {"atlanta.dat", "BRISTOL.DAT", "texas", "bristol"}, kNothingRenamed,
       packed_archive({kAtlantaTrack, kBristolTrack, kBristolWall})},
      {"renaming a track to its own name", kAtlanta, std::nullopt,
       {"atlanta.dat", "BRISTOL.DAT", "Atlanta", "atlanta"}, "", kAtlanta},
      {"two archives without members", empty, empty, {"atlanta.dat", "BRISTOL.DAT"},
       "arcsplice: neither archive holds a member; BRISTOL.DAT was not written\n", empty},
      {"an empty source into a new destination", empty, std::nullopt, {"atlanta.dat", "BRISTOL.DAT", "texas", "x"},
       kNothingRenamed + "arcsplice: neither archive holds a member; BRISTOL.DAT was not written\n",
       std::nullopt},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("atlanta.dat", c.source);
    if (c.destination) dir.write("BRISTOL.DAT", *c.destination);
    const RunResult r = arcsplice(dir, c.args);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, testing_support::shown("./dir2")) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(dir.exists("BRISTOL.DAT"), c.merged.has_value()) << c.what;
    if (c.merged) {
      EXPECT_EQ(dir.read("BRISTOL.DAT"), *c.merged) << c.what;
    }
  }
}

TEST(ArcspliceMerge, MergeTable) {
  const std::string plain = packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall});
  const auto unused = [](const std::string& words) {
    return "arcsplice: not used: " + words + "; track names count only as a pair, so nothing is renamed\n";
  };
  const struct {
    const char* what;
    Names args;
    std::string destination;  // what it holds afterwards
    std::string err = "";
  } cases[] = {
      {"plain", {"atlanta.dat", "BRISTOL.DAT"}, plain},
      // Track names count only as a pair: the words that are not used are told.
      {"plain, third argument ignored", {"atlanta.dat", "BRISTOL.DAT", "atlanta"}, plain, unused("'atlanta'")},
      {"plain, five arguments",
       {"atlanta.dat", "BRISTOL.DAT", "atlanta", "bristol", "x"},
       plain,
       unused("'atlanta' 'bristol' 'x'")},
      {"plain, six arguments",
       {"atlanta.dat", "BRISTOL.DAT", "atlanta", "bristol", "x", "y"},
       plain,
       unused("'atlanta' 'bristol' 'x' 'y'")},
      {"renaming", {"atlanta.dat", "BRISTOL.DAT", "atlanta", "bristol"}, packed_archive({kBristolTrack, kBristolWall})},
      {"renaming into a new destination",
       {"atlanta.dat", "NEW.DAT", "ATLANTA", "Bristol"},
       packed_archive({{"BRISTOL.TRK", kAtlantaTrack.bytes}, kAtlantaWall})},
      {"plain into a new destination", {"atlanta.dat", "NEW.DAT"}, kAtlanta},
      // A member whose name begins with a dot is an ordinary file on every host.
      {"renaming to an empty track name",
       {"atlanta.dat", "BRISTOL.DAT", "atlanta", ""},
       packed_archive({{".TRK", kAtlantaTrack.bytes}, kBristolTrack, kBristolWall})},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("atlanta.dat", kAtlanta);
    dir.write("BRISTOL.DAT", kBristol);
    RunResult r = arcsplice(dir, c.args);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, testing_support::shown("./dir2")) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(dir.read(c.args[1]), c.destination) << c.what;
    EXPECT_EQ(dir.read("atlanta.dat"), kAtlanta) << c.what;
    Names expected_names{"BRISTOL.DAT", "atlanta.dat"};
    if (c.args[1] == "NEW.DAT") expected_names.insert(expected_names.begin() + 1, "NEW.DAT");
    EXPECT_EQ(dir.names(), expected_names) << c.what;
  }
}

// Many members, met in an order unlike the packing's, some under one name
// more than once (in another case, within one archive or across both): the
// merged archive holds each name once, with the bytes of the last member
// unpacked under it, as one unpacking after the other leaves them.
TEST(ArcspliceMerge, ManyMembersComeOutAsOneUnpackingAfterTheOther) {
  auto bytes = [](char letter, int k) { return std::string(std::size_t(k) * 397 % 90000, char(letter + k % 7)); };
  auto name = [](const char* format, int k) {
    char text[16];
    std::snprintf(text, sizeof text, format, k);
    return std::string(text);
  };
  std::vector<Member> destination, source{{"d005.bin", "the source's first d005"}};
  std::map<std::string, std::string> merged;  // by packed name
  for (int k = 0; k < 300; ++k) {
    destination.push_back({name("D%03d.BIN", k), bytes('d', k)});
    merged[name("D%03d.BIN", k)] = bytes('d', k);
    if (k % 3 == 0) destination.push_back({name("S%03d.BIN", k), "replaced by the source's"});
  }
  for (int k = 299; k >= 0; --k) {
    source.push_back({name("s%03d.bin", k), bytes('s', k)});
    merged[name("S%03d.BIN", k)] = bytes('s', k);
  }
  source.push_back({"D005.BIN", "the source's last d005"});
  merged["D005.BIN"] = "the source's last d005";
  std::vector<Member> expected;
  for (const auto& [packed_name, member_bytes] : merged) expected.push_back({packed_name, member_bytes});

  ScratchDir dir;
  dir.write("source.dat", packed_archive(source));
  dir.write("DEST.DAT", packed_archive(destination));
  expect_merged(arcsplice(dir, {"source.dat", "DEST.DAT"}), testing_support::shown("./dir2"));
  EXPECT_EQ(dir.read("DEST.DAT"), packed_archive(expected));
  EXPECT_EQ(dir.names(), (Names{"DEST.DAT", "source.dat"}));
}

TEST(ArcspliceMerge, WorkedExampleIntoANewDestination) {
  ScratchDir dir;
  // The source lists B.TXT first and stores it last, with other kinds.
  const std::string a(100, 'A'), b(50, 'B');
  dir.write("source.dat", raw_archive(2, {{"b.txt", 50, 56 + 100, 1, 0}, {"A.TRK", 100, 56, 2, 7}}, a + b));
  std::filesystem::create_directory(dir / "sub");
  expect_merged(arcsplice(dir, {"source.dat", "sub/copy.dat"}), testing_support::shown("sub/dir2"));

  const std::string expected = std::string("\x02\x00", 2) +
                               // kind 5, size 100, alt_size 100, "A.TRK", offset 56
                               std::string("\x05\x00\x64\x00\x00\x00\x64\x00\x00\x00", 10) + "A.TRK" +
                               std::string(8, '\0') + std::string("\x38\x00\x00\x00", 4) +
                               // kind 5, size 50, alt_size 50, "B.TXT", offset 156
                               std::string("\x05\x00\x32\x00\x00\x00\x32\x00\x00\x00", 10) + "B.TXT" +
                               std::string(8, '\0') + std::string("\x9C\x00\x00\x00", 4) + a + b;
  ASSERT_EQ(expected.size(), 206u);
  EXPECT_EQ(dir.read("sub/copy.dat"), expected);
  EXPECT_EQ(dir.names("sub"), Names{"copy.dat"});
}

TEST(ArcspliceMerge, OddArchivesComeOutInTheWriterLayout) {
  const std::string bristol_odd = raw_archive(2, {{"wall.txt", 12, 56 + 19, 0, 1}, {"Bristol.Trk", 19, 56, 9, 0}},
                                              kBristolTrack.bytes + kBristolWall.bytes);
  const std::string normalised = kBristol;
  const struct {
    const char* what;
    std::string source;
    std::string destination;  // absent when empty
    std::string merged;       // absent when empty
  } cases[] = {
      {"kind and alt_size of any value, names in any case", bristol_odd, "", normalised},
      {"members of size 0", raw_archive(3, {{"Z.TXT", 0, 83}, {"A.TRK", 2, 83}, {"M.TXT", 0, 83 + 2}}, "aa"), "",
       packed_archive({{"A.TRK", "aa"}, {"M.TXT", ""}, {"Z.TXT", ""}})},
      {"members that share their bytes, up to the very end", raw_archive(2, {{"A.TRK", 3, 56}, {"B.TRK", 1, 58}}, "abc"),
       "", packed_archive({{"A.TRK", "abc"}, {"B.TRK", "c"}})},
      {"source with entry_count 0", raw_archive(0, {}), bristol_odd, normalised},
      {"source with entry_count 32768", raw_archive(32768, {{"A.TRK", 1, 29}}, "a"), bristol_odd, normalised},
      {"nothing in either", raw_archive(0, {}), "", ""},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("src.dat", c.source);
    if (!c.destination.empty()) dir.write("dst.dat", c.destination);
    const RunResult r = arcsplice(dir, {"src.dat", "dst.dat"});
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, testing_support::shown("./dir2")) << c.what;
    if (c.merged.empty()) {
      EXPECT_EQ(r.err, "arcsplice: neither archive holds a member; dst.dat was not written\n") << c.what;
      EXPECT_EQ(dir.names(), Names{"src.dat"}) << c.what;
    } else {
      EXPECT_EQ(r.err, "") << c.what;
      EXPECT_EQ(dir.read("dst.dat"), c.merged) << c.what;
      EXPECT_EQ(dir.names(), (Names{"dst.dat", "src.dat"})) << c.what;
    }
  }
}

TEST(ArcspliceMerge, TemporaryFolderPlace) {
  const struct {
    const char* what;
    const char* tmp;        // relative to the scratch folder; nullptr: unset; "": empty
    const char* taken_dir;  // a folder in the way
    const char* taken_file;
    const char* printed;  // relative to the scratch folder when TMP is used
  } cases[] = {
      {"TMP unset", nullptr, nullptr, nullptr, "game/dir2"},
      {"TMP an existing folder", "temp", nullptr, nullptr, "temp/dir2"},
      {"TMP empty, which names no folder", "", nullptr, nullptr, "game/dir2"},
      // A TMP left naming nothing falls back as an unset one.
      {"TMP a folder that is not there", "gone", nullptr, nullptr, "game/dir2"},
      {"TMP below a folder that is not there", "gone/deeper", nullptr, nullptr, "game/dir2"},
      {"dir2 taken by a folder", nullptr, "game/dir2", nullptr, "game/dir3"},
      {"dir2 taken by a file", nullptr, nullptr, "game/dir2", "game/dir3"},
      {"DIR2 taken in another case", "temp", nullptr, "temp/DIR2", "temp/dir3"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("atlanta.dat", kAtlanta);
    dir.write("game/BRISTOL.DAT", kBristol);
    dir.write("temp/.keep", "");
    if (c.taken_dir) dir.write(std::string(c.taken_dir) + "/inside", "x");
    if (c.taken_file) dir.write(c.taken_file, "x");
    Names before_game = dir.names("game"), before_temp = dir.names("temp");
    std::vector<std::string> env{"TMP"};
    if (c.tmp) env = {"TMP=" + (*c.tmp ? (dir / c.tmp).string() : "")};
    RunResult r = arcsplice(dir, {"atlanta.dat", "game\\BRISTOL.DAT"}, env);
    std::string printed = c.tmp && std::string(c.printed).starts_with("temp") ? (dir / c.printed).string() : c.printed;
    printed = testing_support::shown(printed);
    expect_merged(r, printed);
    EXPECT_EQ(dir.read("game/BRISTOL.DAT"), packed_archive({kAtlantaTrack, kBristolTrack, kAtlantaWall})) << c.what;
    EXPECT_EQ(dir.names("game"), before_game) << c.what;
    EXPECT_EQ(dir.names("temp"), before_temp) << c.what;
  }
}

