// trackarc check: whether an archive is well-formed, every flaw on a line
// of its own, and whether it is in the writer's layout.
#include <cstdio>
#include <string>

#include "host/console.h"
#include "host/interruption.h"
#include "archive/check.h"
#include "trackarc/archive_flaws.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// One archive's lines, each carrying its name; its status.
int check_one(const std::string& path) {
  base::Result<SurveyedArchive> surveyed = survey_archive(path);
  if (!surveyed) return cannot_run(surveyed.error());
  OpenedArchive* archive = &surveyed->archive;
  const archive::DirectorySurvey* survey = &surveyed->survey;
  const std::string archive_shown = shown_path(archive->shown);
  const char* where = archive_shown.c_str();
  const std::vector<archive::Finding> flaws = archive::find_flaws(*survey);
  for (const archive::Finding& found : flaws) {
    if (host::interrupted()) break;
    host::print("%s: %s\n", where, describe_flaw(*survey, found).c_str());
  }
  if (flaws.empty()) {
    const std::optional<std::string> difference = archive::writer_layout_difference(*survey);
    if (difference)
      host::print("%s: not in the writer's layout (a merge would rewrite it): %s\n", where,
                  difference->c_str());
    else
      host::print("%s: in the writer's layout\n", where);
    host::print("%s: well-formed\n", where);
  } else {
    host::print("%s: %zu %s\n", where, flaws.size(), flaws.size() == 1 ? "problem" : "problems");
  }
  return flaws.empty() ? kDone : kProblems;
}

}  // namespace

int run_check(const cli::CommandLine& line) { return finish_output(for_each_archive(line.words, check_one)); }

}  // namespace trackarc
