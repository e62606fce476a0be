// The command-line rules every program of the project follows before it
// reads words of its own: an argument that begins with "--" is an option
// wherever it stands; "--help" and "--version" (in any case) are answered,
// any other option is refused, and a lone "--" ends the options, so that a
// name beginning with "--" can still follow it.
#pragma once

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

// Refuses the option on standard error, "<program>: unrecognized option
// '<option>'" and a pointer to --help; the status to end with.
int refuse_option(std::string_view program, std::string_view option);

// Ends the answer (the help, the version, the usage) that the program has
// printed: 0 once standard output has taken all of it, else 2 with one line
// on standard error saying that `what` could not be shown.
int answered(std::string_view program, std::string_view what);

}  // namespace about
