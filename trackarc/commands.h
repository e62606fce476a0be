// Trackarc's commands, each run on its command line once the options are
// split (options.h); each returns the exit status (program.h).
#pragma once

#include <string_view>
#include <vector>

#include "about/command_line.h"

namespace trackarc {

struct Command {
  std::string_view name;
  std::string_view synopsis;  // what follows the command's name
  std::string_view summary;   // one line
  std::string_view help;      // what --help adds
  about::OptionTable options;
  std::size_t least_operands;
  std::size_t most_operands;
  int (*run)(const about::CommandLine& line);
};

int run_list(const about::CommandLine& line);
int run_check(const about::CommandLine& line);
int run_extract(const about::CommandLine& line);
int run_create(const about::CommandLine& line);
int run_add(const about::CommandLine& line);
int run_remove(const about::CommandLine& line);
int run_rename(const about::CommandLine& line);
int run_info(const about::CommandLine& line);
int run_diff(const about::CommandLine& line);

// Every command, in the order help shows them.
const std::vector<Command>& commands();

// The whole program: the words after its name; the exit status.
int run_trackarc(const std::vector<std::string>& words);

}  // namespace trackarc
