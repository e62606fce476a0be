// The maintenance commands, which get the first claim on the command line.
#pragma once

#include <string>
#include <vector>

namespace lapledger {

// Runs "blankall" or "blanko <track>" (command word in any case) when the
// arguments are one of them, and returns true; the program then ends with
// status 1. "blanko" alone is claimed too, with a usage line on standard
// error. Any other arguments: touches nothing and returns false.
bool run_maintenance_command(const std::vector<std::string>& args);

}  // namespace lapledger
