// What both programs print: text formatted with printf's rules in the "C"
// locale, and one-line diagnostics on standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// printf argument checking for the formatting helpers. HOST_PRINTF_ARCHETYPE
// comes from the build: gnu_printf where the toolchain would otherwise
// check the rules of another C library's printf.
#define HOST_CHECKS_PRINTF(format_index, first_argument) \
  __attribute__((format(HOST_PRINTF_ARCHETYPE, format_index, first_argument)))

namespace host {

std::string format(const char* pattern, ...) HOST_CHECKS_PRINTF(1, 2);

// Flushes standard output, so that what it has printed so far stays ahead
// of the diagnostic, then prints the line on standard error, its control
// bytes escaped (dos/display.h).
void tell(std::string_view line);
// The same for "program: message".
void tell_error(std::string_view program, std::string_view message);

// Flushes standard output: a failure ("standard output cannot be written")
// when any of what was printed has not reached it (a full disk, a pipe
// whose reader has gone), for the program to tell in its own words.
base::Status flush_standard_output();

// What a program's main() does around its work: the host's process set-up
// first (interruption, signals), then the work on the words of the command
// line after the program's name, in UTF-8 (process.h), whose status it
// returns. A command line that UTF-8 cannot hold, or an exception that
// escapes, is kept to one line on standard error and ends the program with
// `status_on_exception`.
int run_program(std::string_view program, int status_on_exception, int argc, char** argv,
                const std::function<int(const std::vector<std::string>&)>& work);

}  // namespace host
