/*
 * Turns failures into messages and exit statuses, and opens the archives that commands read.
 * Opening yields a byte source with its size and shown name, whether from a file or from standard
 * input; surveying adds the directory, and the damage check then works from that survey. Errors
 * are returned with the archive's name in them, so that a caller can pass them straight to the
 * functions that tell them.
 */
#include "trackarc/program.h"

#include <algorithm>

#include "archive/check.h"
#include "archive/format.h"
#include "dos/display.h"
#include "dos/names.h"
#include "host/console.h"
#include "host/path.h"

namespace trackarc {

void tell(std::string_view message) { host::tell_error(kProgram, message); }

int cannot_run(const base::Error& why) {
  tell(why.message());
  return kCannotRun;
}

int failed(const base::Error& why) {
  tell(why.message());
  using base::Failure;
  for (Failure unreadable : {Failure::missing, Failure::not_a_folder, Failure::cannot_open})
    if (why.is(unreadable)) return kCannotRun;
  return kProblems;
}

// Belongs after the last print: output still buffered can fail here, and that failure replaces
// even a status of kDone.
int finish_output(int status) {
  base::Status flushed = host::flush_standard_output();
  if (flushed) return status;
  tell(flushed.error().message());
  return kCannotRun;
}

int for_each_archive(const std::vector<std::string>& paths, const std::function<int(const std::string&)>& run) {
  if (std::optional<base::Error> twice = standard_input_twice(paths)) return cannot_run(*twice);
  int worst = kDone;
  // The worst status is the numerically largest, so a later success cannot hide an earlier
  // failure; with no paths the result is kDone.
  for (const std::string& path : paths) worst = std::max(worst, run(path));
  return worst;
}

void ArchiveHeadings::print_before(const std::string& shown) {
  if (several_) host::print("%s%s:\n", first_ ? "" : "\n", shown_path(shown).c_str());
  first_ = false;
}

std::optional<Format> chosen_format(const cli::CommandLine& line, const std::vector<Format>& offered) {
  const auto chosen = line.options.find("--format");
  if (chosen == line.options.end()) return Format::kText;
  const auto name_of = [](Format format) {
    return format == Format::kText ? "text" : format == Format::kTsv ? "tsv" : "json";
  };
  std::string names;
  for (std::size_t k = 0; k < offered.size(); ++k) {
    if (dos::to_lower_ascii(chosen->second) == name_of(offered[k])) return offered[k];
    // The separator depends on the place: three formats give "text, tsv or json", two give "text
    // or json". The list is complete only when nothing matched, which is when it is told.
    names += k == 0 ? "" : k + 1 == offered.size() ? " or " : ", ";
    names += name_of(offered[k]);
  }
  tell("unknown format '" + chosen->second + "': " + names);
  return std::nullopt;
}

namespace {

base::Result<OpenedArchive> read_standard_input() {
  base::Result<std::string> bytes = host::read_standard_input(archive::kLargestArchive);
  // Only the size failure is reworded, to name the limit; other errors pass unchanged.
  if (!bytes && bytes.error().is(base::Failure::too_large))
    return base::Error{std::string("standard input: more than ") + archive::kLargestArchiveWords +
                           ", the most an archive holds",
                       "", base::Failure::too_large};
  if (!bytes) return bytes.error();
  auto memory = std::make_unique<base::MemorySource>(std::move(bytes.value()));
  // Taken before the move: braced initializers run left to right, so memory would already be null
  // when the size was asked for.
  const std::uint64_t size = memory->size();
  return OpenedArchive{std::move(memory), size, "standard input"};
}

}  // namespace

base::Result<OpenedArchive> open_archive(std::string_view dos_path) {
  if (dos_path == kStandardStream) return read_standard_input();
  auto file = std::make_unique<host::InputFile>();
  const std::string shown = host::host_path(dos_path);
  if (base::Status status = file->open(dos_path); !status) return status.error().within(shown);
  const std::uint64_t size = file->size();
  return OpenedArchive{std::move(file), size, shown};
}

std::optional<base::Error> standard_input_twice(const std::vector<std::string>& archives) {
  if (std::ranges::count(archives, kStandardStream) < 2) return std::nullopt;
  // Marked cannot_open so that failed() too would give kCannotRun for it.
  return base::Error{"standard input (-) can be read only once; name it once", "", base::Failure::cannot_open};
}

base::Result<SurveyedArchive> survey_archive(std::string_view dos_path) {
  base::Result<OpenedArchive> opened = open_archive(dos_path);
  if (!opened) return opened.error();
  base::Result<archive::DirectorySurvey> survey = archive::survey_directory(*opened->bytes, opened->size);
  if (!survey) return survey.error().within(opened->shown);
  return SurveyedArchive{std::move(opened.value()), std::move(survey.value())};
}

std::optional<base::Error> damage_of(const SurveyedArchive& surveyed) {
  const archive::DirectorySurvey& survey = surveyed.survey;
  const std::string& archive = surveyed.archive.shown;
  // The directory is judged before the members, and the first flaw found ends the check, so one
  // error at most is returned.
  if (std::optional<std::string> why = archive::directory_flaw_words(survey)) return base::Error{archive + ": " + *why, ""};
  for (const archive::ArchiveEntry& entry : survey.entries)
    if (base::Status inside = archive::check_inside(entry, survey.file_size); !inside)
      return inside.error().within(archive);
  return std::nullopt;
}

}  // namespace trackarc
