// The maintenance commands, which get the first claim on the command line.
#pragma once

#include <string>
#include <vector>

namespace report {

// Runs "blankall" or "blanko <track>" when the arguments are one of them
// and returns true (the program then ends with status 1); otherwise
// touches nothing and returns false.
bool run_maintenance_command(const std::vector<std::string>& args);

}  // namespace report
