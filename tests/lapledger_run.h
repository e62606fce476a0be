// What the Lapledger end-to-end tests share: the program's fixed texts, a
// demo track with the lines that report it, and running the built program
// in a game folder.
#pragma once

#include <string>
#include <vector>

#include "built_programs.h"
#include "scratch.h"

namespace lapledger_run {

inline const std::string kBanner =
    "Lapledger - lap records report for the track folders of the game\n"
    "Copyright (c) 2026 the Lapledger authors\n"
    "Free software under the MIT License; you may copy and share it.\n"
    "\n";
inline const std::string kHeader =
    "Name,Type,RACET,(time),RACEO,(time),(%),BLAP,(time),(%),FASTT,(time),(%),RELS,Opp%\r\n";

// A track of length 1522 with its three record times, and the lines that
// report it after the track name.
inline const std::string kDemoDescription = "LENGT 1522\r\nBLAP 30500\r\nRELS 2\r\nTTYPE 1\r\n";
inline const std::string kDemoRecords = "FASTT 30125\r\nRACEO 30900\r\nRACET 31250\r\n";
inline const std::string kDemoConsole =
    " RACET 175.334mph(31.250) RACEO 177.320mph(30.900) BLAP 179.646mph(30.500) FASTT 181.882mph(30.125) RELS 2\n\n";
inline const std::string kDemoCsv =
    ",1,175.334,31.250,177.320,30.900,98.880,179.646,30.500,97.600,181.882,30.125,96.400,2,0.987\r\n";

// A records file, and what blanking leaves of it.
inline const std::string kRecords = "FASTT 30125\r\nRACEO 30900\r\nRACET 31250\r\n";
inline const std::string kBlanked = "FASTT 30125\r\nRACET 31250\r\n";

// The pair of paths blanking prints for a track folder.
inline std::string pair(const std::string& folder) {
  return testing_support::shown("tracks/" + folder + "/records.txt") + "\t" +
         testing_support::shown("tracks/" + folder + "/records.000") + "\n";
}

inline std::string lapledger_path() { return testing_support::program_path("LAPLEDGER", built_programs::lapledger); }

inline testing_support::RunResult lapledger(const testing_support::ScratchDir& game,
                                            const std::vector<std::string>& args = {}) {
  return testing_support::run(lapledger_path(), args, game.path());
}

}  // namespace lapledger_run
