// The command-line rules every program of the project follows: an
// argument that begins with "--" is an option wherever it stands (and one
// that begins with "-", for a program that takes short options);
// "--help" and "--version" (in any case) are answered, options the program
// does not take are refused, and a lone "--" ends the options, so that a
// name beginning with "-" can still follow it. The statuses it ends with
// are exit_status.h's.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// The options a program (or one of its commands) takes besides --help and
// --version. A table names what it takes (`.flags = {"--force"}`); the
// rest stays empty.
struct OptionTable {
  std::vector<std::string_view> flags = {};     // "--force"
  std::vector<std::string_view> valued = {};    // "--format", given as "--format=VALUE" or "--format VALUE"
  std::vector<std::string_view> followed = {};  // "-C", whose value is the next word or, "-CDIR", the rest of it
  // Other spellings of an option, taken under its first name:
  // {"--directory", "-C"} reads "--directory=DIR" as "-C DIR". The
  // spelling must be listed among the flags or valued options too.
  std::vector<std::pair<std::string_view, std::string_view>> same_as = {};
  // Whether any other word of a dash and more ("-c") is an option too, and
  // so refused; else it is a word.
  bool short_options = false;
  // Whether "-h" asks for help wherever it stands before "--", as "--help"
  // does; else only as the single argument.
  bool help_anywhere = false;
  // Whether the flags and valued options are typed in any case, as DOS
  // commands are ("--HTML" is "--html"), and taken under the table's
  // spelling; else only as the table spells them. --help and --version
  // are taken in any case by every table.
  bool any_case = false;
};

struct CommandLine {
  enum class Request { run, help, version, refused };
  Request request = Request::run;
  // The words for the program itself, in their order: the arguments less
  // the options and the lone "--" that ends them.
  std::vector<std::string> words;
  // The options taken, by name, with their values ("" for a flag); the
  // last of one name wins.
  std::map<std::string, std::string, std::less<>> options;
  // Why the command line is refused: "unrecognized option '--x'".
  std::string refusal;

  bool has(std::string_view name) const { return options.find(name) != options.end(); }
};

// Reads the arguments after the program's name (or its command's). Help
// and version are answered wherever they stand, the first of them
// deciding; else the first option not in the table refuses the line. A
// single argument -h, -?, /h or /? (in any case) asks for help too; with
// other words beside it, or after "--", it is a word, unless the table
// takes "-h" anywhere.
CommandLine read_command_line(const std::vector<std::string>& args, const OptionTable& known = {});

// Answers what the command line asks of the program itself: refuses it
// ("<program>: <refusal>" and a pointer to `help_command --help` on
// standard error, kCannotRun), prints "<title> <version>", or calls
// print_help. The status to end with, or none when the program is to run.
// An answer that standard output cannot take ends with kCannotRun, told on
// standard error by answered() below, or by `finish` when one is given,
// which returns the status.
std::optional<int> answer(const CommandLine& line, std::string_view program, std::string_view title,
                          const std::function<void()>& print_help, std::string_view help_command = {},
                          const std::function<int()>& finish = {});

// Refuses a command line for a reason of the program's own, as answer()
// refuses an option: kCannotRun.
int refuse(std::string_view program, std::string_view why, std::string_view help_command = {});

// Ends an answer the program has printed itself (a usage line): kDone once
// standard output has taken all of it, else kCannotRun with one line on
// standard error saying that `what` could not be shown.
int answered(std::string_view program, std::string_view what);

}  // namespace cli
