// What both programs print: text formatted with printf's rules in the "C"
// locale, and one-line diagnostics on standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stream.h"
#include "dos/display.h"

// printf argument checking for the formatting helpers. HOST_PRINTF_ARCHETYPE
// comes from the build: gnu_printf where the toolchain would otherwise
// check the rules of another C library's printf.
#define HOST_CHECKS_PRINTF(format_index, first_argument) \
  __attribute__((format(HOST_PRINTF_ARCHETYPE, format_index, first_argument)))

namespace host {

std::string format(const char* pattern, ...) HOST_CHECKS_PRINTF(1, 2);

// printf to standard output, its failure seen as it happens: the host's
// reason is kept for flush_standard_output (a stream of some hosts tells
// it only once, at the write that failed), and a program that a closed
// pipe ends (run_program) ends here.
void print(const char* pattern, ...) HOST_CHECKS_PRINTF(1, 2);

// Flushes standard output, so that what it has printed so far stays ahead
// of the diagnostic, then prints the line on standard error, every byte
// that would not show as a character escaped, a backslash as the program asked
// run_program (dos/display.h).
void tell(std::string_view line);
// The same for "program: message".
void tell_error(std::string_view program, std::string_view message);

// Flushes standard output: a failure ("standard output", with the host's
// reason) when any of what was printed has not reached it (a full disk, a
// pipe whose reader has gone), for the program to tell in its own words.
// A program that lets a closed pipe end it (run_program) ends here, with
// kClosedPipeStatus and nothing said, where no signal has ended it already.
base::Status flush_standard_output();

// Standard output as a sink of bytes (trackarc extract -O): each write
// goes out as it is, its failure seen as print sees it, the same reason
// kept for flush_standard_output.
class StandardOutput : public base::ByteSink {
 public:
  StandardOutput();
  base::Status write(const void* data, std::size_t n) override;
};

// Whether standard output is a terminal (a Windows console too): no place
// for the bytes of an archive.
bool standard_output_is_terminal();

// All of standard input, its bytes as they are, read to its end once (a
// pipe cannot be read again): at most `most` bytes, more failing as
// Failure::too_large with no more read. An interruption stops it.
base::Result<std::string> read_standard_input(std::uint64_t most);

// The words Lapledger, Arcsplice and their command-line answers tell that
// failure in, without the reason.
inline constexpr const char* kOutputNotWritten = "standard output cannot be written";

// What a write to standard output does once its reader has gone: it fails
// (the program tells it and goes on), or it ends the program at once and
// without a word, as it ends cat: by SIGPIPE where the host has it (a
// shell shows 141), else with kClosedPipeStatus.
enum class ClosedPipe { fails_the_write, ends_the_program };
inline constexpr int kClosedPipeStatus = 128 + 13;

// The rules a program runs under (run_program).
struct ProgramRules {
  // What a command line that UTF-8 cannot hold, or an exception that
  // escapes, ends the program with.
  int status_on_exception;
  ClosedPipe closed_pipe = ClosedPipe::fails_the_write;
  // What a backslash shows as in every message (tell).
  dos::Backslash backslash = dos::Backslash::kept;
};

// What a program's main() does around its work: the host's process set-up
// first (interruption, signals, what a closed pipe does), then the work on
// the words of the command line after the program's name, in UTF-8
// (process.h), whose status it returns. A command line that UTF-8 cannot
// hold, or an exception that escapes, is kept to one line on standard
// error and ends the program with the rules' status_on_exception.
int run_program(std::string_view program, const ProgramRules& rules, int argc, char** argv,
                const std::function<int(const std::vector<std::string>&)>& work);

}  // namespace host
