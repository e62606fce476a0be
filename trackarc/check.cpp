// trackarc check: whether an archive is well-formed, every flaw on a line
// of its own, and whether it is in the writer's layout.
#include <cstdio>
#include <string>

#include "host/console.h"
#include "host/interruption.h"
#include "archive/check.h"
#include "trackarc/archive_flaws.h"
#include "trackarc/commands.h"
#include "trackarc/json_array.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// What the check found in one archive, its words already shown.
struct Verdict {
  std::vector<std::string> problems;
  std::vector<std::string> warnings;  // of a well-formed archive or not; no problems
  std::optional<std::string> layout_difference;  // when well-formed and not in the writer's layout
};

// The verdicts in the chosen form: in text and tsv a line for each
// problem, each warning, the layout and the result; in json an object per
// archive.
class CheckReport {
 public:
  explicit CheckReport(Format format) : format_(format) {
    if (format_ == Format::kTsv) host::print("archive\tkind\tdetail\n");
  }

  void print(const std::string& archive, const Verdict& verdict) {
    if (format_ == Format::kJson) return print_json(archive, verdict);
    const bool well_formed = verdict.problems.empty();
    for (const std::string& problem : verdict.problems) line(archive, "problem", problem);
    for (const std::string& warning : verdict.warnings)
      line(archive, "warning", format_ == Format::kTsv ? warning : "warning: " + warning);
    if (well_formed)
      line(archive, "layout",
           verdict.layout_difference ? "not in the writer's layout (a merge would rewrite it): " + *verdict.layout_difference
                                     : std::string("in the writer's layout"));
    const std::size_t n = verdict.problems.size();
    line(archive, "result", well_formed ? std::string("well-formed") : std::to_string(n) + (n == 1 ? " problem" : " problems"));
  }

  void end() {
    if (format_ == Format::kJson) objects_.end();
  }

 private:
  void line(const std::string& archive, const char* kind, const std::string& detail) const {
    if (format_ == Format::kTsv)
      host::print("%s\t%s\t%s\n", archive.c_str(), kind, detail.c_str());
    else
      host::print("%s: %s\n", archive.c_str(), detail.c_str());
  }

  void print_json(const std::string& archive, const Verdict& verdict) {
    const bool well_formed = verdict.problems.empty();
    objects_.add("{\"archive\": " + json_quoted(archive) + ", \"well_formed\": " + (well_formed ? "true" : "false") +
                 ", \"problems\": " + json_strings(verdict.problems) + ", \"warnings\": " + json_strings(verdict.warnings) +
                 ", \"writer_layout\": " +
                 (!well_formed ? "null" : verdict.layout_difference ? "false" : "true") + ", \"layout_difference\": " +
                 (verdict.layout_difference ? json_quoted(*verdict.layout_difference) : "null") + "}");
  }

  static std::string json_strings(const std::vector<std::string>& texts) {
    std::string array;
    for (const std::string& text : texts) array += (array.empty() ? "" : ", ") + json_quoted(text);
    return "[" + array + "]";
  }

  Format format_;
  JsonArray objects_;
};

// One archive's verdict reported; its status.
int check_one(const std::string& path, CheckReport& report) {
  base::Result<SurveyedArchive> surveyed = survey_archive(path);
  if (!surveyed) return cannot_run(surveyed.error());
  const archive::DirectorySurvey& survey = surveyed->survey;
  Verdict verdict;
  for (const archive::Finding& found : archive::find_flaws(survey)) {
    if (host::interrupted()) break;
    verdict.problems.push_back(describe_flaw(survey, found));
  }
  for (const archive::Finding& found : archive::find_warnings(survey)) verdict.warnings.push_back(describe_flaw(survey, found));
  if (verdict.problems.empty()) verdict.layout_difference = archive::writer_layout_difference(survey);
  report.print(shown_path(surveyed->archive.shown), verdict);
  return verdict.problems.empty() ? kDone : kProblems;
}

}  // namespace

int run_check(const cli::CommandLine& line) {
  const std::optional<Format> format = chosen_format(line, {Format::kText, Format::kTsv, Format::kJson});
  if (!format) return kCannotRun;
  CheckReport report(*format);
  const int status = for_each_archive(line.words, [&](const std::string& path) { return check_one(path, report); });
  report.end();
  return finish_output(status);
}

}  // namespace trackarc
