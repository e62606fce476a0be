/*
 * Splits a command's words in two passes. The first looks only for help and version, up to the
 * first lone "--"; the second sorts the words by the caller's table and takes whatever follows
 * "--" as operands. The first word it must refuse ends the work with an error.
 */
#include "trackarc/options.h"

#include <algorithm>

#include "dos/names.h"

namespace trackarc {

namespace {

bool is_option(std::string_view word) { return word.size() > 2 && word.starts_with("--"); }

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

host::Result<CommandLine> split_options(const std::vector<std::string>& words, const OptionTable& table) {
  CommandLine line;
  const auto options_end = std::find(words.begin(), words.end(), "--");
  // Help and version first: they are answered whatever else is typed.
  for (auto word = words.begin(); word != options_end; ++word) {
    const std::string folded = dos::to_lower_ascii(*word);
    line.help = line.help || folded == "--help";
    line.version = line.version || folded == "--version";
  }
  if (line.help || line.version) return line;
  for (auto word = words.begin(); word != words.end(); ++word) {
    if (word == options_end) {
      line.operands.insert(line.operands.end(), word + 1, words.end());
      break;
    }
    // Tested before is_option, because a name with one dash, such as "-C", would otherwise pass as
    // an operand.
    if (listed(table.followed, *word)) {
      if (word + 1 == options_end || word + 1 == words.end())
        return host::Error{"option '" + *word + "' needs a value", ""};
      line.options[*word] = *(word + 1);
      ++word;
      continue;
    }
    if (!is_option(*word)) {
      line.operands.push_back(*word);
      continue;
    }
    // Only the first "=" divides: "--format=a=b" gives the name "--format" and the value "a=b".
    // Without one, substr takes the whole word.
    const std::size_t equals = word->find('=');
    const std::string name = word->substr(0, equals);
    if (equals == std::string::npos && listed(table.flags, name)) {
      line.options[name] = "";
    } else if (equals != std::string::npos && listed(table.valued, name)) {
      line.options[name] = word->substr(equals + 1);
    } else {
      return host::Error{"unrecognized option '" + *word + "'", ""};
    }
  }
  return line;
}

}  // namespace trackarc
