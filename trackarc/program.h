// What every command of Trackarc shares: its name in messages, its exit
// statuses, and the archive it reads, opened once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "host/files.h"
#include "base/result.h"
#include "archive/check.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "trackarc/escaping.h"

namespace trackarc {

inline constexpr const char* kProgram = "trackarc";

// Exit statuses: done; a problem found, a step refused or a file not
// written; the command line was wrong, a file or folder it names could not
// be found, opened or read, or standard output could not be written. A
// reader of standard output that has gone ends the program by SIGPIPE
// (host::ClosedPipe).
using cli::kCannotRun;
using cli::kDone;
using cli::kProblems;

// "trackarc: <message>" on standard error, escaped as shown_path() escapes:
// the names in it are shown() by whoever put them there.
void tell(std::string_view message);

// Tells the failure and gives kCannotRun: how a command ends that cannot
// read its input.
int cannot_run(const base::Error& why);

// Tells the failure and gives its status: kCannotRun for a file or folder
// that could not be found or opened (the failures missing, not_a_folder
// and cannot_open), else kProblems: an archive found malformed, a step
// refused, a file not written.
int failed(const base::Error& why);

// Flushes standard output: the status, or kCannotRun with "standard
// output: <reason>" when what was printed could not be written.
int finish_output(int status);

// Runs `run` on each archive named, in turn, whatever becomes of the
// others; the worst of their statuses. Standard input named twice is
// refused first (kCannotRun).
int for_each_archive(const std::vector<std::string>& paths, const std::function<int(const std::string&)>& run);

// The headings of the archives' text output: none when there is one
// archive; when there are several, before each one's text a blank line
// after the one before, then "<archive>:".
class ArchiveHeadings {
 public:
  explicit ArchiveHeadings(std::size_t archives) : several_(archives > 1) {}
  void print_before(const std::string& shown);

 private:
  bool several_;
  bool first_ = true;
};

// The forms of a command's output for people (text) and scripts.
enum class Format { kText, kTsv, kJson };

// The --format the command line chose, in any case, among those the
// command offers (text when none is given); none, told on standard error
// ("unknown format 'x': text or json"), for any other.
std::optional<Format> chosen_format(const cli::CommandLine& line, const std::vector<Format>& offered);

// The operand that names standard input (an archive read) or standard
// output (one created), as tar takes it; a file of that name is ./-.
inline constexpr std::string_view kStandardStream = "-";

// An archive named on the command line, opened for reading: a file, or
// standard input (kStandardStream) read once into memory, as large as an
// archive may be, for the commands seek about in it.
struct OpenedArchive {
  std::unique_ptr<base::ByteSource> bytes;
  std::uint64_t size = 0;
  std::string shown;  // its path in the host's form, as typed, or "standard input"
};
base::Result<OpenedArchive> open_archive(std::string_view dos_path);

// Why the archives named cannot all be read: standard input named more
// than once, for it can be read only once; none when they can.
std::optional<base::Error> standard_input_twice(const std::vector<std::string>& archives);

// An archive opened, and its directory as far as it can be read.
struct SurveyedArchive {
  OpenedArchive archive;
  archive::DirectorySurvey survey;
};
base::Result<SurveyedArchive> survey_archive(std::string_view dos_path);

// Why the surveyed archive is damaged, "<archive>: <why>", as list and info
// tell it after showing what it holds: a file too short for its
// entry_count or its directory, else the first member the file does not
// wholly hold. None when it is whole.
std::optional<base::Error> damage_of(const SurveyedArchive& surveyed);

}  // namespace trackarc
