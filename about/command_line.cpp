/*
 * Sorts a program's arguments into options and words, then acts on the options. read_command_line
 * prints nothing and only records a request; answer later does what was asked and gives the exit
 * status, where nullopt means the program goes on with the collected words.
 */
#include "about/command_line.h"

#include <cstdio>

#include "dos/names.h"
#include "host/console.h"
#include "version.h"

namespace about {

namespace {

bool is_help_word(const std::string& arg) {
  const std::string lowered = dos::to_lower_ascii(arg);
  return lowered == "-h" || lowered == "-?" || lowered == "/h" || lowered == "/?";
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !arg.starts_with("--")) {
      line.words.push_back(arg);
      continue;
    }
    // The first option has fixed the request, so in "--version --bogus" the second is dropped
    // unread. Words after it are still collected above.
    if (line.request != CommandLine::Request::run) continue;
    const std::string lowered = dos::to_lower_ascii(arg);
    if (lowered == "--help") {
      line.request = CommandLine::Request::help;
    } else if (lowered == "--version") {
      line.request = CommandLine::Request::version;
    } else {
      line.request = CommandLine::Request::refused;
      line.refused = arg;
    }
  }
  // The test is on the arguments, not the words: "-- -h" leaves the single word -h, but has two
  // arguments and so stays a word.
  if (line.request == CommandLine::Request::run && args.size() == 1 && is_help_word(args[0]))
    line.request = CommandLine::Request::help;
  return line;
}

std::optional<int> answer(const CommandLine& line, std::string_view program, std::string_view title,
                          const std::function<void()>& print_help) {
  switch (line.request) {
    case CommandLine::Request::refused:
      host::tell_error(program, "unrecognized option '" + line.refused + "'");
      host::tell("Try '" + std::string(program) + " --help' for more information.");
      return 2;
    case CommandLine::Request::version:
      std::printf("%.*s %s\n", int(title.size()), title.data(), kVersion);
      return answered(program, "the version");
    case CommandLine::Request::help:
      print_help();
      return answered(program, "the usage text");
    case CommandLine::Request::run:
      break;
  }
  return std::nullopt;
}

int answered(std::string_view program, std::string_view what) {
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
  // that failed before it.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  host::tell_error(program, std::string(what) + " could not be shown: standard output cannot be written");
  return 2;
}

}  // namespace about
