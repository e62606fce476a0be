// The maintenance commands, which get the first claim on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lapledger {

// Runs "blankall" or "blanko <track>" (command word in any case) when the
// arguments are one of them, and returns the status the program then ends
// with: kProblems (exit_status.h), or kCannotRun when there is no tracks
// folder to blank in, as for the report. "blanko" alone is claimed too, with a usage line on standard
// error. Any other arguments: touches nothing and returns nothing.
std::optional<int> run_maintenance_command(const std::vector<std::string>& args);

}  // namespace lapledger
