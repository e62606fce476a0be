// Trackarc's commands, each run on its command line once the options are
// split (cli/command_line.h); each returns the exit status (program.h).
#pragma once

#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace trackarc {

struct Command {
  std::string_view name;
  std::string_view synopsis;  // what follows the command's name
  std::string_view summary;   // one line
  std::string_view help;      // what --help adds
  cli::OptionTable options;
  std::size_t least_operands;
  std::size_t most_operands;
  int (*run)(const cli::CommandLine& line);
};

int run_list(const cli::CommandLine& line);
int run_check(const cli::CommandLine& line);
int run_extract(const cli::CommandLine& line);
int run_create(const cli::CommandLine& line);
int run_add(const cli::CommandLine& line);
int run_remove(const cli::CommandLine& line);
int run_rename(const cli::CommandLine& line);
int run_info(const cli::CommandLine& line);
int run_diff(const cli::CommandLine& line);
int run_doctor(const cli::CommandLine& line);
int run_install(const cli::CommandLine& line);
int run_uninstall(const cli::CommandLine& line);

// Every command, in the order help shows them.
const std::vector<Command>& commands();

// The whole program: the words after its name; the exit status.
int run_trackarc(const std::vector<std::string>& words);

}  // namespace trackarc
