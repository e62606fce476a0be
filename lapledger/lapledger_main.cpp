// Lapledger: the records report of every track folder of the game, run in
// the game's folder.
#include <cstdio>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/nearest_word.h"
#include "host/console.h"
#include "host/files.h"
#include "host/interruption.h"
#include "dos/names.h"
#include "host/path.h"
#include "dos/text.h"
#include "lapledger/maintenance.h"
#include "lapledger/page_inputs.h"
#include "lapledger/program.h"
#include "lapledger/report_context.h"
#include "lapledger/track_scan.h"
#include "lapledger/track_stats.h"

namespace {

using lapledger::kProgram;
constexpr const char* kReportFile = "records.csv";
constexpr const char* kPageFile = "records.html";
// The option that asks for the records page too.
constexpr std::string_view kPageOption = "--html";
// "-x" is a word, not an option; options, as command words, may be typed in
// any case.
const cli::OptionTable kOptions{.flags = {kPageOption}, .short_options = false, .any_case = true};
// The rec mode's word, in lower case.
constexpr std::string_view kRecWord = "-x";
// Every command word and option, for the hint to a word typed for one.
constexpr std::string_view kCommandWords[] = {"blankall",  "blanko", kRecWord, kPageOption, "--help",
                                              "--version", "-h",     "-?",     "/h",        "/?"};

void print_banner() {
  host::print(
      "Lapledger - lap records report for the track folders of the game\n"
      "Copyright (c) 2026 the Lapledger authors\n"
      "Free software under the MIT License; you may copy and share it.\n"
      "\n");
}

void print_usage() {
  host::print(
      "Usage: lapledger              report every track under tracks into records.csv\n"
      "       lapledger -x           report the .rec files of %s instead\n"
      "       lapledger --html       also write the report as a web page, records.html (with -x too)\n"
      "       lapledger blanko NAME  remove the RACEO lines of %s\n"
      "       lapledger blankall     remove the RACEO lines of every track's records.txt\n"
      "Run it in the game's folder. Each records.txt is first backed up as records.000.\n",
      host::host_path(lapledger::kRecFolder).c_str(), host::host_path("tracks\\NAME\\records.txt").c_str());
}

// Starts a report file: a new file beside the one it is to replace, which
// stays as it is until the new one is complete. When it cannot be made,
// what standard error is to tell. A link of another user under the name,
// and a file the user may not write, are told as what they are, not as a
// step that failed.
std::optional<std::string> report_file_refusal(host::ReplacementFile& file, const char* name) {
  base::Status begun = file.begin(name);
  if (begun) return std::nullopt;
  const base::Error& refusal = begun.error();
  const bool told_as_it_is = refusal.is(base::Failure::foreign_link) || refusal.is(base::Failure::read_only);
  return (told_as_it_is ? refusal : refusal.within("cannot create")).within(name).message();
}

// As report_file_refusal, the refusal told: false then.
bool begin_report_file(host::ReplacementFile& file, const char* name) {
  const std::optional<std::string> refused = report_file_refusal(file, name);
  if (refused) host::tell_error(kProgram, *refused);
  return !refused;
}

bool write_report_header(host::ReplacementFile& file) {
  base::Status written = dos::write_line(file, lapledger::kReportHeader);
  if (!written && !host::interrupted()) host::tell_error(kProgram, written.error().within(kReportFile).message());
  return written.ok();
}

// Puts the complete report file in the old one's place. False when it
// cannot be, told on standard error unless an interruption stopped it,
// which is told by how the program ends: the old file is left as it was.
bool commit_report_file(host::ReplacementFile& file, const char* name) {
  base::Status committed = file.commit();
  if (!committed && !host::interrupted()) host::tell_error(kProgram, committed.error().within(name).message());
  return committed.ok();
}

// Writes records.html, complete, into a new file beside it, to replace it
// as records.csv is replaced. When it cannot be, what standard error is
// to tell; nothing when an interruption stopped it.
std::optional<std::string> write_page(host::ReplacementFile& file, const lapledger::RecordsPage& page,
                                      const lapledger::ReportContext& context) {
  if (host::interrupted()) return std::nullopt;
  if (std::optional<std::string> refused = report_file_refusal(file, kPageFile)) return refused;
  const std::string game_folder = lapledger::current_folder();
  const lapledger::PageSetting setting{.folder = context.reported_folder,
                                       .folder_listed = context.folder_listed,
                                       .track_form = context.track_form,
                                       .game_folder = game_folder,
                                       .time = lapledger::report_time()};
  const base::Status written = page.write(file, setting);
  if (written || host::interrupted()) return std::nullopt;
  return written.error().within(kPageFile).message();
}

// The page written on a thread of its own (where the host gives one, else
// at once) while records.csv is put in place; then, while the page is put
// in place, the thread gives back the rows' memory, which for 10,000
// tracks takes more than a millisecond.
class PageWriting {
 public:
  PageWriting(host::ReplacementFile& file, lapledger::RecordsPage& page, const lapledger::ReportContext& context)
      : done_(written_.get_future()) {
    const auto write = [this, &file, &page, &context] {
      try {
        written_.set_value(write_page(file, page, context));
      } catch (...) {
        written_.set_exception(std::current_exception());
      }
      page.clear_rows();
    };
    try {
      thread_ = std::thread(write);
    } catch (const std::system_error&) {
      write();
    }
  }
  ~PageWriting() {
    if (thread_.joinable()) thread_.join();
  }
  PageWriting(const PageWriting&) = delete;
  PageWriting& operator=(const PageWriting&) = delete;

  // What write_page gave, once it is done.
  std::optional<std::string> trouble() { return done_.get(); }

 private:
  std::promise<std::optional<std::string>> written_;
  std::future<std::optional<std::string>> done_;
  std::thread thread_;
};

// Any single word but the rec mode's leaves records.csv with its header
// only, as the game's own tool always did: said, with the command word the
// user may have meant, since a typo would otherwise pass for a report.
void tell_header_only(const std::string& word) {
  std::string message = word + ": not a command; " + kReportFile + " holds only its header";
  if (std::optional<std::string_view> meant = cli::nearest_word(word, kCommandWords))
    message += "; did you mean " + std::string(*meant) + "?";
  host::tell_error(kProgram, message);
}

// The report mode the words ask for, into the console, records.csv and,
// when asked, records.html: the status it ends with. Every new file that
// is not put in place is removed on the way out.
int report(const cli::CommandLine& line) {
  const std::vector<std::string>& args = line.words;
  int status = cli::kDone;
  host::ReplacementFile report_file;
  host::ReplacementFile page_file;
  lapledger::ReportContext context;
  lapledger::RecordsPage page;
  // The records.csv this run replaces, read while it is still there: on a
  // thread of its own (where the host gives one) while the tracks are
  // listed, and given to the page before the first track is read, or at
  // the end when none is.
  std::future<std::optional<lapledger::PreviousReport>> previous;
  if (line.has(kPageOption)) {
    previous = std::async(std::launch::async | std::launch::deferred, lapledger::read_previous_report_file, kReportFile);
    context.page = &page;
    context.before_reading = [&previous, &page] {
      if (!previous.valid()) return;
      if (std::optional<lapledger::PreviousReport> read = previous.get()) page.compare_with(std::move(*read));
    };
  }
  if (begin_report_file(report_file, kReportFile) && write_report_header(report_file)) {
    context.report_stream = &report_file;
  } else {
    status = cli::kCannotRun;
  }

  // A folder to report that is not there, or cannot be listed, is a
  // report that did not run; a track whose folder or files are there and
  // cannot be opened, one that did not run whole.
  const bool header_only = args.size() == 1 && dos::to_lower_ascii(args[0]) != kRecWord;
  if (args.size() == 1) {
    if (!header_only && !lapledger::report_rec_files(context)) status = cli::kCannotRun;
  } else if (!lapledger::scan_tracks(context)) {
    status = cli::kCannotRun;
  }
  if (context.before_reading) context.before_reading();

  // The page is put in place after records.csv; what went wrong with it
  // is told after what went wrong with records.csv.
  std::optional<PageWriting> page_writing;
  if (context.page) page_writing.emplace(page_file, page, context);

  // A console that cannot be written (a full disk, a pipe whose reader has
  // gone) loses the report lines, not records.csv.
  if (base::Status flushed = host::flush_standard_output(); !flushed) {
    host::tell_error(kProgram, std::string("the console report was lost: ") + host::kOutputNotWritten);
    status = cli::kCannotRun;
  }
  if (context.report_stream) {
    if (!commit_report_file(report_file, kReportFile))
      status = cli::kCannotRun;
    else if (header_only)
      tell_header_only(args[0]);
  }
  if (context.page) {
    const std::optional<std::string> trouble = page_writing->trouble();
    // After an interruption the page is not put in place, and nothing is
    // told of it.
    if (host::interrupted()) return status;
    if (trouble) host::tell_error(kProgram, *trouble);
    if (trouble || !commit_report_file(page_file, kPageFile)) status = cli::kCannotRun;
  }
  return status;
}

int run(const std::vector<std::string>& arguments) {
  const cli::CommandLine line = cli::read_command_line(arguments, kOptions);
  const auto print_help = [] {
    print_banner();
    print_usage();
  };
  if (std::optional<int> status = cli::answer(line, kProgram, "Lapledger", print_help)) return *status;
  print_banner();
  const std::optional<int> maintained = lapledger::run_maintenance_command(line.words);
  const int status = maintained ? *maintained : report(line);
  // Only now, once the report's new files that were not put in place are
  // removed.
  host::end_if_interrupted();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return host::run_program(kProgram, {.status_on_exception = cli::kCannotRun}, argc, argv, run);
}
