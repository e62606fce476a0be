// The command-line rules every program of the project follows before it
// reads words of its own: an argument that begins with "--" is an option
// wherever it stands; "--help" and "--version" (in any case) are answered,
// any other option is refused, and a lone "--" ends the options, so that a
// name beginning with "--" can still follow it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace about {

struct CommandLine {
  enum class Request { run, help, version, refused };
  Request request = Request::run;
  // The words for the program itself: the arguments less the lone "--"
  // that ends the options.
  std::vector<std::string> words;
  // The refused option, as typed.
  std::string refused;
};

// Reads the arguments after the program's name. The first option decides
// the request. A single argument -h, -?, /h or /? (in any case) asks for
// help too; with other words beside it, or after "--", it is a word.
CommandLine read_command_line(const std::vector<std::string>& args);

// Answers what the command line asks of the program itself: refuses an
// option ("<program>: unrecognized option '<option>'" and a pointer to
// --help on standard error, status 2), prints "<title> <version>", or
// calls print_help. The status to end with, or none when the program is
// to run. An answer that standard output cannot take ends with 2, told on
// standard error.
std::optional<int> answer(const CommandLine& line, std::string_view program, std::string_view title,
                          const std::function<void()>& print_help);

// Ends an answer the program has printed itself (a usage line): 0 once
// standard output has taken all of it, else 2 with one line on standard
// error saying that `what` could not be shown.
int answered(std::string_view program, std::string_view what);

}  // namespace about
