// What the Lapledger end-to-end tests share: the banner every run prints,
// and running the built program in a game folder.
#pragma once

#include <string>
#include <vector>

#include "scratch.h"

namespace lapledger_run {

inline const std::string kBanner =
    "Lapledger - lap records report for the track folders of the game\n"
    "Copyright (c) 2026 the Lapledger authors\n"
    "Free software under the MIT License; you may copy and share it.\n"
    "\n";

inline std::string lapledger_path() { return testing_support::program_path("LAPLEDGER", LAPLEDGER_BUILT); }

inline testing_support::RunResult lapledger(const testing_support::ScratchDir& game,
                                            const std::vector<std::string>& args = {}) {
  return testing_support::run(lapledger_path(), args, game.path());
}

}  // namespace lapledger_run
