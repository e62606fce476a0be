// Lapledger: the records report of every track folder of the game, run in
// the game's folder.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "host/console.h"
#include "host/files.h"
#include "host/interruption.h"
#include "dos/names.h"
#include "host/path.h"
#include "dos/text.h"
#include "lapledger/maintenance.h"
#include "lapledger/program.h"
#include "lapledger/report_context.h"
#include "lapledger/track_scan.h"
#include "lapledger/track_stats.h"

namespace {

using lapledger::kProgram;
constexpr const char* kReportFile = "records.csv";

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
      "       lapledger blanko NAME  remove the RACEO lines of %s\n"
      "       lapledger blankall     remove the RACEO lines of every track's records.txt\n"
      "Run it in the game's folder. Each records.txt is first backed up as records.000.\n",
      host::host_path(lapledger::kRecFolder).c_str(), host::host_path("tracks\\NAME\\records.txt").c_str());
}

int run(const std::vector<std::string>& arguments) {
  const cli::CommandLine line = cli::read_command_line(arguments);
  const auto print_help = [] {
    print_banner();
    print_usage();
  };
  if (std::optional<int> status = cli::answer(line, kProgram, "Lapledger", print_help)) return *status;
  const std::vector<std::string>& args = line.words;
  print_banner();
  if (const std::optional<int> status = lapledger::run_maintenance_command(args)) {
    host::end_if_interrupted();
    return *status;
  }

  int status = 0;
  host::OutputFile report_file;
  lapledger::ReportContext context;
  base::Status created = report_file.create(kReportFile);
  if (created) created = dos::write_line(report_file, lapledger::kReportHeader);
  if (created) {
    context.report_stream = &report_file;
  } else {
    host::tell_error(kProgram, created.error().within(kReportFile).message());
    status = 2;
  }

  // A folder to report that is not there, or cannot be listed, is a
  // report that did not run; a track whose folder or files are there and
  // cannot be opened, one that did not run whole.
  if (args.size() == 1) {
    if (dos::to_lower_ascii(args[0]) == "-x" && !lapledger::report_rec_files(context)) status = 2;
  } else if (!lapledger::scan_tracks(context)) {
    status = 2;
  }

  // A console that cannot be written (a full disk, a pipe whose reader has
  // gone) loses the report lines, not records.csv.
  if (base::Status flushed = host::flush_standard_output(); !flushed) {
    host::tell_error(kProgram, std::string("the console report was lost: ") + host::kOutputNotWritten);
    status = 2;
  }
  if (report_file.is_open())
    if (base::Status closed = report_file.close(); !closed && created) {
      host::tell_error(kProgram, closed.error().within(kReportFile).message());
      status = 2;
    }
  host::end_if_interrupted();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return host::run_program(kProgram, 2, argc, argv, run); }
