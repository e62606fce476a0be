// Lapledger: the records report of every track folder of the game, run in
// the game's folder.
#include <cstdio>
#include <string>
#include <vector>

#include "about/standard_options.h"
#include "host/files.h"
#include "host/names.h"
#include "host/path.h"
#include "host/process.h"
#include "host/text.h"
#include "report/maintenance.h"
#include "report/report_context.h"
#include "report/track_scan.h"
#include "report/track_stats.h"
#include "version.h"

namespace {

constexpr const char* kReportFile = "records.csv";

void print_banner() {
  std::printf(
      "Lapledger - lap records report for the track folders of the game\n"
      "Copyright (c) 2026 the Lapledger authors\n"
      "Free software under the MIT License; you may copy and share it.\n"
      "\n");
}

// The folder in the -x line comes from kRecFolder, the constant the .rec mode opens, so the help
// follows any change to it.
void print_usage() {
  std::printf(
      "Usage: lapledger              report every track under tracks into records.csv\n"
      "       lapledger -x           report the .rec files of %s instead\n"
      "       lapledger blanko NAME  remove the RACEO lines of tracks/NAME/records.txt\n"
      "       lapledger blankall     remove the RACEO lines of every track's records.txt\n"
      "Run it in the game's folder. Each records.txt is first backed up as records.000.\n",
      host::native_path(report::kRecFolder).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  host::start_process();
  std::vector<std::string> args(argv + 1, argv + argc);
  // Answered ahead of the banner, so that the version line is all this request prints.
  if (args.size() == 1 && about::is_version_request(args[0])) {
    std::printf("Lapledger %s\n", about::kVersion);
    return 0;
  }
  print_banner();
  if (args.size() == 1 && about::is_help_request(args[0])) {
    print_usage();
    return 0;
  }
  // Asked before records.csv is created: when a maintenance command claims the arguments, the
  // program ends with status 1 and the report file is left alone.
  if (report::run_maintenance_command(args)) return 1;

  int status = 0;
  host::OutputFile report_file;
  report::ReportContext context;
  // If creating the file or writing its header fails, report_stream is not set here; the tracks
  // are still scanned and the program ends with status 2.
  if (report_file.create(kReportFile) && host::write_line(report_file, report::kReportHeader)) {
    context.report_stream = &report_file;
  } else {
    std::fflush(stdout);
    std::fprintf(stderr, "lapledger: %s: cannot create: %s\n", kReportFile, report_file.error().c_str());
    status = 2;
  }

  // A single argument other than -x, in either case, selects no report, so records.csv keeps just
  // its header. No arguments, or two and more, scan the tracks folder.
  if (args.size() == 1) {
    if (host::to_lower_ascii(args[0]) == "-x") report::report_rec_files(context);
  } else {
    report::scan_tracks(context);
  }

  std::fflush(stdout);
  // close runs whenever the file is open, as a late write error may show up only there. The status
  // test comes last and merely holds back a second message after an earlier failure.
  if (report_file.is_open() && !report_file.close() && status == 0) {
    std::fprintf(stderr, "lapledger: %s: cannot write: %s\n", kReportFile, report_file.error().c_str());
    status = 2;
  }
  return status;
}
