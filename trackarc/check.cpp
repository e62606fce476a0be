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

std::string entry_named(const archive::DirectorySurvey& survey, std::size_t k) {
  return host::format("entry %zu \"%s\"", k, shown(survey.entries[k].name).c_str());
}

}  // namespace

std::string describe_flaw(const archive::DirectorySurvey& survey, const archive::Finding& found) {
  using archive::Flaw;
  const auto count = static_cast<unsigned long long>(found.count);
  const auto first = static_cast<unsigned long long>(found.first);
  switch (found.flaw) {
    case Flaw::kNoEntryCount: return "the file is too short to hold an entry_count";
    case Flaw::kNoMembers: return "no members: entry_count is 0";
    case Flaw::kSignedCount:
      return host::format("entry_count %u is 32768 or more: unpacking sees no member", unsigned(survey.entry_count));
    case Flaw::kTooManyMembers:
      return host::format("%llu members, more than %s: a merge would refuse it", count,
                          archive::member_limit_words().c_str());
    case Flaw::kDirectoryPastEnd:
      return host::format("the directory runs past the end of the file: it needs %llu bytes, the file has %llu", count,
                          first);
    case Flaw::kMemberPastEnd:
      return entry_named(survey, found.entry) + host::format(" runs past the end of the file by %llu bytes", count);
    case Flaw::kOverlapsDirectory: return entry_named(survey, found.entry) + " overlaps the directory";
    case Flaw::kOverlap: return entry_named(survey, found.entry) + " overlaps " + entry_named(survey, found.other);
    case Flaw::kNameWithoutNul: return entry_named(survey, found.entry) + ": the name has no NUL";
    case Flaw::kNameNotAFile: return entry_named(survey, found.entry) + ": the name cannot be a file";
    case Flaw::kNameCollision:
      return entry_named(survey, found.entry) + " has the name of " + entry_named(survey, found.other) +
             " without regard to case";
    case Flaw::kUncovered:
      return host::format("bytes %llu to %llu (%llu) are in no member", first, first + count - 1, count);
    case Flaw::kTooLarge:
      return std::string("the members add up to more than ") + archive::kLargestArchiveWords +
             ": a merge would refuse it";
  }
  return "";
}

namespace {

// One archive's lines, each carrying its name; its status.
int check_one(const std::string& path) {
  base::Result<SurveyedArchive> surveyed = survey_archive(path);
  if (!surveyed) return cannot_run(surveyed.error());
  OpenedArchive* archive = &surveyed->archive;
  const archive::DirectorySurvey* survey = &surveyed->survey;
  const std::string archive_shown = shown(archive->shown);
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
