// Lapledger's track lengths when the game's executable is absent, end to
// end: track archives and the built-in table in scratch game folders, and
// the speeds printed from the length each one gives.
#include <gtest/gtest.h>

#include <optional>

#include "lapledger_run.h"
#include "scratch.h"
#include "archive_bytes.h"

namespace {

using lapledger_run::lapledger;
using lapledger_run::lapledger_path;
using testing_support::geometry_member;
using lapledger_run::kBanner;
using lapledger_run::kDemoCsv;
using lapledger_run::kDemoDescription;
using lapledger_run::kDemoRecords;
using lapledger_run::kHeader;
using testing_support::kMileAndAHalf;
using testing_support::kUnitsPerMile;
using testing_support::put_le32;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::packed_archive;

// The console line after the track name, for each length the tests end with.
const std::string& kAsRead = lapledger_run::kDemoConsole;  // 1522, from LENGT
const std::string kMileAndAHalfLine =  // 1500, from an archive of 1.5 miles
    " RACET 172.800mph(31.250) RACEO 174.757mph(30.900) BLAP 177.049mph(30.500) FASTT 179.253mph(30.125) RELS 2\n\n";
const std::string kAtlantaLine =  // 1556.92, from the table
    " RACET 179.357mph(31.250) RACEO 181.389mph(30.900) BLAP 183.768mph(30.500) FASTT 186.055mph(30.125) RELS 2\n\n";
const std::string kTexasLine =  // 1497.14, from the table
    " RACET 172.471mph(31.250) RACEO 174.424mph(30.900) BLAP 176.712mph(30.500) FASTT 178.911mph(30.125) RELS 2\n\n";

std::string mile_and_a_half_archive(const std::string& member_name = "OVAL.TRK") {
  return packed_archive({{member_name, geometry_member({kMileAndAHalf})}});
}

struct Track {
  std::string folder;
  std::optional<std::string> archive;  // bytes of the folder's .dat
  std::string description = kDemoDescription;
  bool upper_case_files = false;  // OVAL.TXT, OVAL.DAT, RECORDS.TXT as copied from DOS
};

// A game folder without the game's executable, holding this one track.
void add_track(const ScratchDir& game, const Track& track) {
  const bool upper = track.upper_case_files;
  const std::string folder = "tracks/" + track.folder + "/";
  game.write(folder + track.folder + (upper ? ".TXT" : ".txt"), track.description);
  game.write(folder + (upper ? "RECORDS.TXT" : "records.txt"), kDemoRecords);
  if (track.archive) game.write(folder + track.folder + (upper ? ".DAT" : ".dat"), *track.archive);
}

}  // namespace

TEST(LapledgerLength, ArchiveSumThenTableWithoutTheGame) {
  const struct {
    const char* what;
    Track track;
    std::string tail;
  } cases[] = {
      {"table wins over the archive", {"atlanta", mile_and_a_half_archive()}, kAtlantaLine},
      {"table row matched in any case", {"Atlanta", mile_and_a_half_archive()}, kAtlantaLine},
      {"table without an archive", {"atlanta", std::nullopt}, kAtlantaLine},
      {"unknown track takes the archive", {"oval", mile_and_a_half_archive()}, kMileAndAHalfLine},
      {"trailing blank matches no row", {"atlanta ", mile_and_a_half_archive()}, kMileAndAHalfLine},
      {"upper-case DOS names",
       {.folder = "OVAL", .archive = mile_and_a_half_archive("OVAL.TRK"), .upper_case_files = true},
       kMileAndAHalfLine},
      {"two geometry members summed",
       {"oval", packed_archive({{"A.TRK", geometry_member({kUnitsPerMile})},
                               {"B.TRK", geometry_member({kUnitsPerMile / 2})}})},
       kMileAndAHalfLine},
      {"no archive", {"oval", std::nullopt}, kAsRead},
      {"no geometry member", {"oval", mile_and_a_half_archive("OVAL.DAT")}, kAsRead},
      {"geometry without sections", {"oval", packed_archive({{"OVAL.TRK", geometry_member({})}})}, kAsRead},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    add_track(game, c.track);
    RunResult r = lapledger(game);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, kBanner + c.track.folder + c.tail) << c.what;
  }
}

TEST(LapledgerLength, GamePresentKeepsTheLengthAsRead) {
  ScratchDir game;
  game.write("NASCAR2.EXE", "");
  add_track(game, {"atlanta", mile_and_a_half_archive()});
  EXPECT_EQ(lapledger(game).out, kBanner + "atlanta" + kAsRead);
  EXPECT_EQ(game.read("records.csv"), kHeader + "atlanta" + kDemoCsv);
}

TEST(LapledgerLength, TrackWithoutAPositiveLengthIsNotReported) {
  for (const char* description : {"LENGT 0\r\nBLAP 30500\r\n", "LENGT -1522\r\nBLAP 30500\r\n", "BLAP 30500\r\n"}) {
    ScratchDir game;
    add_track(game, {"atlanta", mile_and_a_half_archive(), description});
    RunResult r = lapledger(game);
    EXPECT_EQ(r.status, 0) << description;
    EXPECT_EQ(r.out, kBanner) << description;
    EXPECT_EQ(game.read("records.csv"), kHeader) << description;
  }
}

// Damaged and hostile archives of a track the table does not know: each
// gives the sum its readable sections add up to before the first short
// read, and the run goes on to report it.
TEST(LapledgerLength, HostileArchivesStillGiveANumber) {
  // A member whose section_count of 2^31-1 makes the record area start,
  // modulo 2^32, right after the first offset table entry: its one whole
  // section is read, and the next offset entry (the record's first bytes)
  // points past the end.
  std::string huge_count(68, '\0');
  put_le32(huge_count, 16, 0x7FFFFFFFu);
  put_le32(huge_count, 20, 8);  // extra_size: the record area starts at 68 - 4 + 8
  put_le32(huge_count, 68, 0);
  put_le32(huge_count, 72, 0x7FFFFFF0u);
  put_le32(huge_count, 72 + 8, std::uint32_t(kMileAndAHalf));
  huge_count.resize(72 + 52, '\0');

  std::string header_alone(68, '\0');
  put_le32(header_alone, 16, 0x7FFFFFFFu);

  std::string directory_ends_early = mile_and_a_half_archive();
  // 65535 entries: after the first, the "entries" are the member's bytes, then the file ends.
  directory_ends_early[0] = directory_ends_early[1] = '\xFF';

  std::string member_past_the_end = packed_archive({{"A.TRK", geometry_member({kMileAndAHalf})},
                                                   {"B.TRK", geometry_member({kMileAndAHalf})}});
  put_le32(member_past_the_end, 2 + 23, 0xFFFFFFF0u);

  auto with_record_at = [](std::uint32_t table_entry) {
    std::string member = geometry_member({kMileAndAHalf});
    put_le32(member, 68, table_entry);
    return packed_archive({{"OVAL.TRK", member}});
  };

  std::string name_without_nul = mile_and_a_half_archive("ABCDEFGH.TRK");
  name_without_nul[2 + 10 + 12] = 'X';  // the field's 13 bytes are ABCDEFGH.TRKX

  const struct {
    const char* what;
    std::string archive;
    std::string tail;
  } cases[] = {
      {"empty file", "", kAsRead},
      {"one byte", "\x01", kAsRead},
      {"entry count only", std::string("\x01\0", 2), kAsRead},
      {"section_count 2^31-1, one section readable", packed_archive({{"OVAL.TRK", huge_count}}), kMileAndAHalfLine},
      {"section_count 2^31-1, header alone", packed_archive({{"OVAL.TRK", header_alone}}), kAsRead},
      {"directory ends early", directory_ends_early, kMileAndAHalfLine},
      {"member offset past the end ends the walk", member_past_the_end, kAsRead},
      {"section record past the end", with_record_at(0x7FFFFF00u), kAsRead},
      {"section record before the start", with_record_at(0xFFFFF000u), kAsRead},
      {"name filling its field without NUL", name_without_nul, kMileAndAHalfLine},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    add_track(game, {"oval", c.archive});
    RunResult r = lapledger(game);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, kBanner + "oval" + c.tail) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

// The .rec batch passes no archive: only the table can change a length.
TEST(LapledgerLength, RecBatchUsesTheTableOnly) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch / "game");
  for (const char* stem : {"texas", "oval"}) {
    const std::string path = std::string("f/GAMES/N2I/") + stem;
    scratch.write(path + ".rec", kDemoRecords);
    scratch.write(path + ".txt", kDemoDescription);
    scratch.write(path + ".dat", mile_and_a_half_archive());
  }
  RunResult r = testing_support::run_with_drive_f(lapledger_path(), {"-x"},
                                                  scratch);
  if (r.status != 0 && r.out.empty()) GTEST_SKIP() << "no private mount namespace here: " << r.err;

  std::string out = kBanner;
  for (const std::string& name : testing_support::listing_order(scratch / "f/GAMES/N2I")) {
    if (name == "texas.rec") out += "texas" + kTexasLine;
    if (name == "oval.rec") out += "oval" + kAsRead;
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, out);
}
