// Trackarc's command line split into options and operands. A word that
// begins with "--" is an option: --help and --version (in any case) are
// answered wherever they stand; one the command does not know is refused.
// A lone "--" ends the options, so that a file named "--x" can follow it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"

namespace trackarc {

// The options a command takes besides --help and --version.
struct OptionTable {
  std::vector<std::string_view> flags;      // "--force"
  std::vector<std::string_view> valued;     // "--format", given as "--format=VALUE"
  std::vector<std::string_view> followed;   // "-C", whose value is the next word
};

struct CommandLine {
  bool help = false;
  bool version = false;
  // The options given, by name, with their values ("" for a flag); the
  // last of one name wins.
  std::map<std::string, std::string, std::less<>> options;
  std::vector<std::string> operands;

  bool has(std::string_view name) const { return options.find(name) != options.end(); }
};

// The words split as the table says; refused with the one-line message the
// user should see ("unrecognized option '--x'").
host::Result<CommandLine> split_options(const std::vector<std::string>& words, const OptionTable& table);

}  // namespace trackarc
