// What every command of Trackarc shares: its name in messages, its exit
// statuses, and the archive it reads, opened once.
#pragma once

#include <string>
#include <string_view>

#include "host/files.h"
#include "base/result.h"
#include "archive/check.h"

namespace trackarc {

inline constexpr const char* kProgram = "trackarc";

// Exit statuses: done; a problem found or a step refused; the command line
// was wrong or the input could not be read.
inline constexpr int kDone = 0;
inline constexpr int kProblems = 1;
inline constexpr int kCannotRun = 2;

// "trackarc: <message>" on standard error, escaped.
void tell(std::string_view message);

// Tells the failure and gives kCannotRun: how a command ends that cannot
// read its input.
int cannot_run(const base::Error& why);

// Flushes standard output: the status, or kCannotRun (with a message) when
// what was printed could not be written.
int finish_output(int status);

// An archive named on the command line, opened for reading.
struct OpenedArchive {
  host::InputFile file;
  std::string shown;  // its path in the host's form, as typed
};
base::Result<OpenedArchive> open_archive(std::string_view dos_path);

// An archive opened, and its directory as far as it can be read.
struct SurveyedArchive {
  OpenedArchive archive;
  archive::DirectorySurvey survey;
};
base::Result<SurveyedArchive> survey_archive(std::string_view dos_path);

}  // namespace trackarc
