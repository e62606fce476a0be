/*
 * Sorts a program's arguments into options and words, and gives the common replies to help,
 * version and refused lines. read_command_line goes over the arguments twice: first only for help
 * or version, then to take options by the table, stopping at the first it cannot take. answer
 * turns the resulting CommandLine into a printed reply and an exit status, or into no status when
 * the program is to run.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>

#include "cli/exit_status.h"
#include "dos/names.h"
#include "host/console.h"
#include "version.h"

namespace cli {

namespace {

// An option's name as the table is searched for it: lower-cased where
// options are typed in any case. Help and version are, in every table.
std::string option_name(std::string_view name, bool any_case) {
  return any_case ? dos::to_lower_ascii(name) : std::string(name);
}

bool is_help_word(const std::string& arg) {
  const std::string lowered = option_name(arg, true);
  return lowered == "-h" || lowered == "-?" || lowered == "/h" || lowered == "/?";
}

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Help or version, when the option asks for one.
std::optional<CommandLine::Request> answered_request(const std::string& option, const OptionTable& known) {
  // Lowered whatever the table's any_case says, so "-H" asks for help too where help_anywhere is
  // set.
  const std::string lowered = option_name(option, true);
  if (lowered == "--help" || (known.help_anywhere && lowered == "-h")) return CommandLine::Request::help;
  if (lowered == "--version") return CommandLine::Request::version;
  return std::nullopt;
}

// The name an option is taken under: its first one, for another spelling.
std::string taken_name(const OptionTable& known, const std::string& name) {
  // One look-up only: a first name that is itself listed as a spelling of another is not followed
  // further.
  for (const auto& [spelling, first] : known.same_as)
    if (spelling == name) return std::string(first);
  return name;
}

// The option of `followed` the argument starts with, its value written
// after it in the same word ("-CDIR"); none for any other argument.
std::optional<std::string_view> followed_written_together(const OptionTable& known, const std::string& arg) {
  // The size test leaves a bare "-C" out, as its value is the next word.
  for (std::string_view name : known.followed)
    if (name.size() == 2 && arg.size() > 2 && arg.starts_with(name)) return name;
  return std::nullopt;
}

CommandLine refused(std::string why) {
  CommandLine line;
  line.request = CommandLine::Request::refused;
  line.refusal = std::move(why);
  return line;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args, const OptionTable& known) {
  CommandLine line;
  const auto options_end = std::find(args.begin(), args.end(), "--");
  // Runs before any option is checked, so "--bogus --help" gives help, not a refusal. Option
  // values are not recognized yet, so a "--help" meant as a value is answered as well.
  for (auto arg = args.begin(); arg != options_end; ++arg)
    if (std::optional<CommandLine::Request> request = answered_request(*arg, known)) {
      line.request = *request;
      return line;
    }
  for (auto arg = args.begin(); arg != args.end(); ++arg) {
    if (arg == options_end) {
      // Everything after the first "--" is taken unexamined, even a second "--".
      line.words.insert(line.words.end(), arg + 1, args.end());
      break;
    }
    // An option whose value is the next word: there must be one before "--".
    const bool has_value = arg + 1 != options_end && arg + 1 != args.end();
    // Compared as typed, even when any_case is set: "-c" does not match "-C".
    if (listed(known.followed, *arg)) {
      if (!has_value) return refused("option '" + *arg + "' needs a value");
      line.options[taken_name(known, *arg)] = *(arg + 1);
      // Steps over the value, which would otherwise be read again as a word or an option.
      ++arg;
      continue;
    }
    if (std::optional<std::string_view> together = followed_written_together(known, *arg)) {
      line.options[taken_name(known, std::string(*together))] = arg->substr(together->size());
      continue;
    }
    // A lone "-" is a word, being one character long. A single "-h" or "-?" is let through as a
    // word here, so that it is not refused before the end of the function turns it into a request
    // for help.
    const bool short_option = known.short_options && arg->size() > 1 && arg->front() == '-' &&
                              !(args.size() == 1 && is_help_word(*arg));
    if (!arg->starts_with("--") && !short_option) {
      line.words.push_back(*arg);
      continue;
    }
    // The first "=" divides name from value, so "--format=a=b" has the value "a=b". Without one,
    // substr takes the whole argument as the name. Only the name is ever lowered.
    const std::size_t equals = arg->find('=');
    const std::string name = option_name(std::string_view(*arg).substr(0, equals), known.any_case);
    // The table is searched for the spelling typed, while the value is stored under the first
    // name.
    const std::string taken = taken_name(known, name);
    if (equals == std::string::npos && listed(known.flags, name)) {
      line.options[taken] = "";
    } else if (equals != std::string::npos && listed(known.valued, name)) {
      line.options[taken] = arg->substr(equals + 1);
    } else if (listed(known.valued, name)) {
      // "--format json": the value is the next word.
      if (!has_value) return refused("option '" + *arg + "' needs a value");
      line.options[taken] = *(arg + 1);
      ++arg;
    } else {
      // A flag given a value, such as "--force=1", ends here too.
      return refused("unrecognized option '" + *arg + "'");
    }
  }
  // The argument may already stand in words; the request is what answer goes by.
  if (args.size() == 1 && is_help_word(args[0])) line.request = CommandLine::Request::help;
  return line;
}

int refuse(std::string_view program, std::string_view why, std::string_view help_command) {
  host::tell_error(program, why);
  host::tell("Try '" + std::string(help_command.empty() ? program : help_command) + " --help' for more information.");
  return kCannotRun;
}

std::optional<int> answer(const CommandLine& line, std::string_view program, std::string_view title,
                          const std::function<void()>& print_help, std::string_view help_command,
                          const std::function<int()>& finish) {
  switch (line.request) {
    case CommandLine::Request::refused:
      return refuse(program, line.refusal, help_command);
    case CommandLine::Request::version:
      // The title is a string_view and need not end in a null, so its length is passed along.
      host::print("%.*s %s\n", int(title.size()), title.data(), kVersion);
      return finish ? finish() : answered(program, "the version");
    case CommandLine::Request::help:
      print_help();
      return finish ? finish() : answered(program, "the usage text");
    case CommandLine::Request::run:
      break;
  }
  return std::nullopt;
}

int answered(std::string_view program, std::string_view what) {
  // Output may still be waiting in a buffer, so success is reported only after the flush.
  base::Status flushed = host::flush_standard_output();
  if (flushed) return kDone;
  host::tell_error(program, std::string(what) + " could not be shown: " + host::kOutputNotWritten);
  return kCannotRun;
}

}  // namespace cli
