// trackarc install and uninstall, end to end: downloads made here in each
// format and layout, the tracks found in them installed into a scratch
// game's TRACKS byte for byte, and everything else left out, named.

#include <string>
#include <vector>

#include "windows_under_wine.h"
#include "trackarc_install_fixtures.h"

using namespace trackarc_install_test;
using trackarc_test::RunResult;
using trackarc_test::shown;
using trackarc_test::snapshot;

namespace {

const std::string kReadme = "Unzip into TRACKS and have fun.\r\n";

std::string left_out(const std::string& download, const std::string& path, const std::string& why) {
  return "trackarc: " + shown(download) + ": left out: " + path + ": " + why + "\n";
}

// The kit's track renamed RING, as install --as makes it: a second track
// to put beside OVAL.
Files ring() {
  Game setup;
  write_download(setup.dir / "oval.zip", Packing::zip, items_of("OVAL/", kit_oval()));
  EXPECT_EQ(setup.install({"oval.zip", "--as", "RING"}).status, 0);
  return setup.track("RING");
}

}  // namespace

// Each format libarchive writes here holds the kit's track in TRACKS/OVAL:
// the track comes out byte for byte, nothing else is left in the game.
// The Windows programs read zip and gzip alone (their library has no
// LZMA): a 7z or xz download is refused there, with nothing written.
TEST(TrackarcInstall, EachFormatInstallsTheTrackByteForByte) {
  struct Format {
    Packing packing;
    std::string download;
    bool read_on_windows;
  };
  for (const Format& format : std::vector<Format>{{Packing::zip, "oval.zip", true},
                                                  {Packing::tar_gz, "oval.tar.gz", true},
                                                  {Packing::seven_zip, "oval.7z", false},
                                                  {Packing::tar_xz, "oval.tar.xz", false}}) {
    const std::string& download = format.download;
    Game game;
    write_download(game.dir / download, format.packing, items_of("TRACKS/OVAL/", kit_oval()));
    const RunResult r = game.install({download});
    if (testing_support::wine::active() && !format.read_on_windows) {
      EXPECT_EQ(r.status, 2) << download << ": " << r.err;
      EXPECT_EQ(r.out, "") << download;
      EXPECT_TRUE(r.err.starts_with("trackarc: " + shown(download) + ": ")) << r.err;
      EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{}) << download;
    } else {
      EXPECT_EQ(r.status, 0) << download << ": " << r.err;
      EXPECT_EQ(r.out, installed("OVAL", download, "TRACKS/OVAL")) << download;
      EXPECT_EQ(r.err, "") << download;
      EXPECT_EQ(game.track("OVAL"), kit_oval()) << download;
    }
    EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"}) << download;
  }
}

// However the download lays the track out, one folder deep or two, inside
// its own TRACKS or loose at the top, it lands in TRACKS/<name>; a readme
// and a screenshot beside it are named and left out.
TEST(TrackarcInstall, EveryLayoutLandsInTracks) {
  struct Layout {
    std::string prefix;  // of the track's files
    std::string from;    // the track's folder, as install names it
    std::string track;   // the name it is installed under
  };
  for (const Layout& layout : std::vector<Layout>{{"TRACKS/OVAL/", "TRACKS/OVAL", "OVAL"},
                                                   {"OVAL/", "OVAL", "OVAL"},
                                                   {"OVAL/OVAL/", "OVAL/OVAL", "OVAL"},
                                                   {"OVAL-1.2/TRACKS/OVAL/", "OVAL-1.2/TRACKS/OVAL", "OVAL"},
                                                   {"Oval/", "Oval", "Oval"},
                                                   {"", "", "OVAL"}}) {
    Game game;
    write_download(game.dir / "oval.zip", Packing::zip,
                   std::vector<Item>{{"README.TXT", kReadme}} + items_of(layout.prefix, kit_oval()) +
                       std::vector<Item>{{"SHOT.PNG", "\x89PNG"}});
    const RunResult r = game.install({"oval.zip"});
    EXPECT_EQ(r.status, 0) << layout.prefix << ": " << r.err;
    EXPECT_EQ(r.out, installed(layout.track, "oval.zip", layout.from)) << layout.prefix;
    EXPECT_EQ(r.err, left_out("oval.zip", "README.TXT", "not part of a track") +
                         left_out("oval.zip", "SHOT.PNG", "not part of a track"))
        << layout.prefix;
    EXPECT_EQ(game.dir.names("GAME/TRACKS"), std::vector<std::string>{layout.track}) << layout.prefix;
    EXPECT_EQ(game.track(layout.track), kit_oval()) << layout.prefix;
  }
}

// A download already unpacked into a folder installs as its archive would.
TEST(TrackarcInstall, AFolderInstallsAsItsArchiveWould) {
  Game game;
  for (const auto& [name, bytes] : kit_oval()) game.dir.write("unpacked/OVAL/OVAL/" + name, bytes);
  game.dir.write("unpacked/OVAL/README.TXT", kReadme);
  const RunResult r = game.install({"unpacked"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, installed("OVAL", "unpacked", "OVAL/OVAL"));
  EXPECT_EQ(r.err, left_out("unpacked", "OVAL/README.TXT", "not part of a track"));
  EXPECT_EQ(game.track("OVAL"), kit_oval());
}

// One download holding two tracks installs both; the archive's own folder
// entries are no track and say nothing.
TEST(TrackarcInstall, SeveralTracksInOneDownload) {
  Game game;
  const Files second = ring();
  write_download(game.dir / "pack.tar.gz", Packing::tar_gz,
                 std::vector<Item>{{"TRACKS", "", Item::Kind::folder}, {"TRACKS/OVAL", "", Item::Kind::folder}} +
                     items_of("TRACKS/OVAL/", kit_oval()) + items_of("TRACKS/RING/", second));
  const RunResult r = game.install({"pack.tar.gz"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, installed("OVAL", "pack.tar.gz", "TRACKS/OVAL") + installed("RING", "pack.tar.gz", "TRACKS/RING"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(game.track("OVAL"), kit_oval());
  EXPECT_EQ(game.track("RING"), second);
}

// A download with no folder holding its own description (with a LENGT)
// installs nothing and says so.
TEST(TrackarcInstall, NoTrackFoundEndsWithOne) {
  Game game;
  write_download(game.dir / "none.zip", Packing::zip, items_of("OVAL/", kit_oval_with("OVAL.TXT", "TRACK Oval\r\n")));
  const RunResult r = game.install({"none.zip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.ends_with("trackarc: " + shown("none.zip") +
                              ": no track found: a track is a folder holding <its name>.TXT with a LENGT line\n"))
      << r.err;
  EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{});
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
}

// A track the game would not load is refused with the doctor's findings,
// leaving TRACKS as it was and no private folder; --force installs it.
TEST(TrackarcInstall, ABrokenTrackIsRefusedUnlessForced) {
  Game game;
  const Files broken = kit_oval_with("DEFAULT.ST1", std::nullopt);
  write_download(game.dir / "broken.zip", Packing::zip, items_of("OVAL/", broken));
  const std::string place = shown("GAME/TRACKS/OVAL");
  const std::string findings = place + ": error: DEFAULT.ST1: missing from the folder: the car setup loaded with the track\n" +
                               place + ": 1 error, 0 warnings\n";
  const RunResult refused = game.install({"broken.zip"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, findings);
  EXPECT_EQ(refused.err, "trackarc: " + place + ": not installed: the game would not load it (--force installs it all the same)\n");
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
  EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{});

  const RunResult forced = game.install({"broken.zip", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, findings + place + ": installed from " + shown("broken.zip") + ": OVAL\n");
  EXPECT_EQ(game.track("OVAL"), broken);
}

// A name TRACKS has, in any case, is refused and nothing of it changes;
// --update puts the new version in, keeps the player's records, and moves
// each old version whole to TRACKS.OLD/OVAL.<n>.
TEST(TrackarcInstall, ATakenNameIsRefusedAndUpdateKeepsTheRecords) {
  Game game;
  const Files old_version = kit_oval_with("RECORDS.TXT", "FASTT 41234\r\nRACEO 3\r\n");
  game.put_track("oval", old_version);
  const Files new_version = kit_oval_with("DEFAULT.ST1", "placeholder: a new setup\r\n");
  write_download(game.dir / "oval.zip", Packing::zip, items_of("OVAL/", new_version));

  const RunResult refused = game.install({"oval.zip"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "trackarc: " + shown("GAME/TRACKS/oval") +
                             ": a track of that name is installed; not replaced (--update replaces it, --as NEW "
                             "installs it beside it)\n");
  EXPECT_EQ(game.track("oval"), old_version);
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});

  Files expected = new_version;
  expected["RECORDS.TXT"] = old_version.at("RECORDS.TXT");
  for (const std::string n : {"1", "2"}) {
    const RunResult updated = game.install({"--update", "oval.zip"});
    EXPECT_EQ(updated.status, 0) << updated.err;
    const std::string place = shown("GAME/TRACKS/oval");
    EXPECT_EQ(updated.out, place + ": 0 errors, 0 warnings\n" + place + ": updated from " + shown("oval.zip") +
                               ": OVAL; the old version is " + shown("GAME/TRACKS.OLD/oval." + n) + "\n");
    EXPECT_EQ(updated.err, left_out("oval.zip", "OVAL/RECORDS.TXT", "the player's own records are kept"));
    EXPECT_EQ(game.track("oval"), expected);
    EXPECT_EQ(snapshot(game.dir / ("GAME/TRACKS.OLD/oval." + n)), n == "1" ? old_version : expected);
  }
  EXPECT_EQ(game.names(), (std::vector<std::string>{"TRACKS", "TRACKS.OLD"}));
}

// --as installs a second copy beside the first, its description, archive
// and the archive's members renamed, so that the doctor passes it.
TEST(TrackarcInstall, AsInstallsBesideUnderAnotherName) {
  Game game;
  write_download(game.dir / "oval.zip", Packing::zip, items_of("OVAL/", kit_oval()));
  ASSERT_EQ(game.install({"oval.zip"}).status, 0);
  const RunResult r = game.install({"oval.zip", "--as", "mesa"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, installed("MESA", "oval.zip", "OVAL"));
  EXPECT_EQ(game.track("OVAL"), kit_oval());
  const Files mesa = game.track("MESA");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : mesa) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"DEFAULT.ST1", "MAXPANIC.LP", "MAXRACE.LP", "MESA.DAT", "MESA.TXT",
                                             "MINPANIC.LP", "MINRACE.LP", "PACE.LP", "PASS1.LP", "PASS2.LP", "PIT.LP",
                                             "RACE.LP", "RECORDS.TXT"}));
  EXPECT_EQ(mesa.at("MESA.TXT"), kit_oval().at("OVAL.TXT"));
  const RunResult members = trackarc_test::trackarc(game.dir, {"list", "GAME/TRACKS/MESA/MESA.DAT"});
  EXPECT_NE(members.out.find("MESA.TRK"), std::string::npos) << members.out;
  EXPECT_EQ(members.out.find("OVAL."), std::string::npos) << members.out;

  const RunResult wrong = game.install({"oval.zip", "--as", "TOO.LONG"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "trackarc: --as 'TOO.LONG': a track name, 8 letters at most, that can be a DOS folder's\n");
}

// Names that leave the download, links, special entries, names DOS
// cannot hold and folders that are no track are each named and left out; the track beside them goes in
// whole and nothing lands outside TRACKS.
TEST(TrackarcInstall, HostileEntriesAreLeftOutEachNamed) {
  Game game;
  using Kind = Item::Kind;
  const std::vector<std::pair<Item, std::string>> hostile = {
      {{"../EVIL.TXT", "evil"}, "a name that leaves the folder (..)"},
      {{"OVAL/../../EVIL.TXT", "evil"}, "a name that leaves the folder (..)"},
      {{"/tmp/EVIL.TXT", "evil"}, "an absolute name"},
      {{"C:EVIL.TXT", "evil"}, "a drive letter or a name holding ':'"},
      {{"OVAL/LINK.TXT", "", Kind::symlink, "/etc/passwd"}, "a link"},
      {{"OVAL/HARD.TXT", "", Kind::hardlink, "OVAL/OVAL.TXT"}, "a link"},
      {{"OVAL/PIPE", "", Kind::fifo}, "not a regular file"},
      {{"OVAL/ZERO", "", Kind::device}, "not a regular file"},
      {{"OVAL/NUL.TXT", "evil"}, "\"NUL.TXT\" cannot be a member name: it could not be a file"},
      {{"OVAL/CON", "evil"}, "\"CON\" cannot be a member name: it could not be a file"},
      {{"OVAL/TOOLONGNAME.TXT", "evil"}, "\"TOOLONGNAME.TXT\" cannot be a member name: it is longer than 12 characters"},
      {{"OVAL/INNER/", "", Kind::folder}, "a folder inside a track"},
      {{"OVAL/INNER/OVAL.TRK", "evil"}, "inside a folder of a track"},
      {{"DOCS/", "", Kind::folder}, "a folder holding no track"},
  };
  std::vector<Item> items = items_of("OVAL/", kit_oval());
  std::string told;
  for (const auto& [item, why] : hostile) {
    items.push_back(item);
    told += left_out("evil.tar.gz", item.path, why);
  }
  write_download(game.dir / "evil.tar.gz", Packing::tar_gz, items);
  const RunResult r = game.install({"evil.tar.gz"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, installed("OVAL", "evil.tar.gz", "OVAL"));
  EXPECT_EQ(r.err, told);
  EXPECT_EQ(game.track("OVAL"), kit_oval());
  EXPECT_EQ(game.names(""), (std::vector<std::string>{"GAME", "evil.tar.gz"}));
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
}

// A download that would unpack past --max-size, or past a thousand times
// its own size, is refused as its bytes arrive, before anything is
// written: TRACKS stays empty and no private folder is left.
TEST(TrackarcInstall, ABombIsRefusedBeforeItFillsTheDisk) {
  struct Bomb {
    Packing packing;
    std::string download;
    std::vector<std::string> options;
    std::vector<Item> extra;
    std::string why;
  };
  const std::vector<Item> zeros{{"OVAL/ZEROS.BIN", std::string(16u << 20, '\0')}};
  std::vector<Item> empty_files;
  for (int k = 0; k <= 100000; ++k) empty_files.push_back({"OVAL/X/" + std::to_string(k)});
  // The ratio's bomb is packed with xz, which alone packs zeros past it,
  // and which the Windows programs do not read: there the bound of
  // --max-size stands for both.
  for (const Bomb& bomb : std::vector<Bomb>{
           {Packing::tar_xz, "bomb.tar.xz", {}, zeros, "it unpacks to more than 1000 times its size, which no track needs"},
           {Packing::zip, "big.zip", {"--max-size", "1M"}, zeros, "it unpacks to more than 1048576 bytes (--max-size)"},
           // What is kept of each entry is bounded as well as their bytes.
           {Packing::zip, "many.zip", {}, empty_files, "it holds more than 100000 entries, which no track needs"},
           {Packing::zip, "long.zip", {}, {{"OVAL/" + std::string(4092, 'A')}},
            "an entry's name is longer than 4096 bytes, which no track needs"}}) {
    if (testing_support::wine::active() && bomb.packing == Packing::tar_xz) continue;
    Game game;
    write_download(game.dir / bomb.download, bomb.packing, items_of("OVAL/", kit_oval()) + bomb.extra);
    trackarc_test::Words words = bomb.options;
    words.push_back(bomb.download);
    const RunResult r = game.install(words);
    EXPECT_EQ(r.status, 1) << bomb.download;
    EXPECT_EQ(r.out, "") << bomb.download;
    EXPECT_EQ(r.err, "trackarc: " + shown(bomb.download) + ": " + bomb.why + "; nothing installed\n") << bomb.download;
    EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"}) << bomb.download;
    EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{}) << bomb.download;
  }
  Game game;
  const RunResult wrong = game.install({"--max-size", "12X", "x.zip"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "trackarc: --max-size '12X': a number of bytes, with K, M or G after it for KiB, MiB or GiB\n");
}

// --list tells what would go where and the doctor's verdict, and changes
// nothing.
TEST(TrackarcInstall, ListChangesNothing) {
  Game game;
  const Files broken = kit_oval_with("DEFAULT.ST1", std::nullopt);
  write_download(game.dir / "new.zip", Packing::zip, items_of("TRACKS/OVAL/", kit_oval()));
  write_download(game.dir / "broken.zip", Packing::zip, items_of("OVAL/", broken));
  game.put_track("OVAL", kit_oval());
  const std::string place = shown("GAME/TRACKS/OVAL");
  const RunResult r = game.install({"--list", "--update", "new.zip", "broken.zip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, place + ": 0 errors, 0 warnings\n" + place + ": would be updated from " + shown("new.zip") +
                       ": TRACKS/OVAL\n" + place +
                       ": error: DEFAULT.ST1: missing from the folder: the car setup loaded with the track\n" + place +
                       ": 1 error, 0 warnings\n" + place + ": would be refused from " + shown("broken.zip") + ": OVAL\n");
  EXPECT_EQ(r.err, left_out("new.zip", "TRACKS/OVAL/RECORDS.TXT", "the player's own records are kept") +
                       left_out("broken.zip", "OVAL/RECORDS.TXT", "the player's own records are kept"));
  EXPECT_EQ(game.track("OVAL"), kit_oval());
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
}

// uninstall moves a track, whole, to TRACKS.OLD/<name>.<n>; a name TRACKS
// does not hold is told, and nothing moves.
TEST(TrackarcUninstall, MovesTheTrackToTracksOld) {
  Game game;
  game.put_track("OVAL", kit_oval());
  game.dir.write("GAME/TRACKS.OLD/OVAL.1/OVAL.TXT", "LENGT 5\r\n");
  const RunResult r = trackarc_test::trackarc(game.dir, {"uninstall", "oval", "NOPE", "-C", "GAME"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, shown("GAME/TRACKS/OVAL") + ": moved to " + shown("GAME/TRACKS.OLD/OVAL.2") + "\n");
  EXPECT_EQ(r.err, "trackarc: " + shown("GAME/TRACKS/NOPE") + ": no track of that name; nothing moved\n");
  EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{});
  EXPECT_EQ(snapshot(game.dir / "GAME/TRACKS.OLD/OVAL.2"), kit_oval());
  EXPECT_EQ(game.dir.read("GAME/TRACKS.OLD/OVAL.1/OVAL.TXT"), "LENGT 5\r\n");
}

// What cannot be read as a download, or names more than one track for
// --as, ends with 2 and changes nothing.
TEST(TrackarcInstall, WhatCannotBeInstalledEndsWithTwo) {
  Game game;
  game.dir.write("notes.txt", kReadme);
  write_download(game.dir / "two.zip", Packing::zip, items_of("OVAL/", kit_oval()) + items_of("RING/", ring()));
  struct Case {
    trackarc_test::Words words;
    std::string err;  // how it begins
  };
  for (const Case& c : std::vector<Case>{
           {{"notes.txt"}, "trackarc: " + shown("notes.txt") + ": "},
           {{"missing.zip"}, "trackarc: " + shown("missing.zip") + ": "},
           {{"-"}, "trackarc: standard input: a download is read twice; name its file\n"},
           {{"two.zip", "--as", "MESA"}, "trackarc: " + shown("two.zip") + ": --as names one track, and the download holds 2\n"}}) {
    const RunResult r = game.install(c.words);
    EXPECT_EQ(r.status, 2) << c.words[0] << ": " << r.err;
    EXPECT_TRUE(r.err.starts_with(c.err)) << c.words[0] << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.words[0];
    EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"}) << c.words[0];
    EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{}) << c.words[0];
  }
}

// A folder without TRACKS is no game folder: nothing is read or made.
TEST(TrackarcInstall, AGameFolderMustHoldTracks) {
  trackarc_test::ScratchDir dir;
  dir.write("x.zip", "");
  for (const char* command : {"install", "uninstall"}) {
    const RunResult r = trackarc_test::trackarc(dir, {command, "x.zip"});
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(r.err, "trackarc: TRACKS: no such folder: -C names the game's folder, which holds TRACKS\n") << command;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"x.zip"}) << command;
  }
}
