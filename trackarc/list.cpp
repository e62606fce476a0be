// trackarc list: one line per directory entry, for people or for scripts.
#include <cstdio>
#include <string>

#include "dos/display.h"
#include "dos/names.h"
#include "host/console.h"
#include "archive/check.h"
#include "trackarc/commands.h"
#include "trackarc/escaping.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

enum class Format { kText, kTsv, kJson };

void print_text(std::size_t k, const archive::ArchiveEntry& entry) {
  std::string line = host::format("%5zu  %-12s  %10u  %10u", k, dos::escaped_for_display(entry.name).c_str(),
                                  unsigned(entry.size), unsigned(entry.offset));
  // Only what differs from what the writer stores.
  if (entry.kind != archive::kWrittenKind) line += host::format("  kind %u", unsigned(entry.kind));
  if (entry.alt_size != entry.size) line += host::format("  alt_size %u", unsigned(entry.alt_size));
  host::print("%s\n", line.c_str());
}

void print_tsv(std::size_t k, const archive::ArchiveEntry& entry) {
  host::print("%zu\t%s\t%u\t%u\t%u\t%u\n", k, tsv_field(entry.name).c_str(), unsigned(entry.size),
              unsigned(entry.offset), unsigned(entry.kind), unsigned(entry.alt_size));
}

void print_json(std::size_t k, const archive::ArchiveEntry& entry, bool last) {
  host::print("{\"index\": %zu, \"name\": %s, \"size\": %u, \"offset\": %u, \"kind\": %u, \"alt_size\": %u}%s\n", k,
              json_string(entry.name).c_str(), unsigned(entry.size), unsigned(entry.offset), unsigned(entry.kind),
              unsigned(entry.alt_size), last ? "" : ",");
}

}  // namespace

int run_list(const cli::CommandLine& line) {
  Format format = Format::kText;
  if (auto chosen = line.options.find("--format"); chosen != line.options.end()) {
    // In any case, as the command words.
    const std::string value = dos::to_lower_ascii(chosen->second);
    if (value == "tsv") {
      format = Format::kTsv;
    } else if (value == "json") {
      format = Format::kJson;
    } else if (value != "text") {
      tell("unknown format '" + chosen->second + "': text, tsv or json");
      return kCannotRun;
    }
  }
  base::Result<SurveyedArchive> surveyed = survey_archive(line.words[0]);
  if (!surveyed) return cannot_run(surveyed.error());
  OpenedArchive* archive = &surveyed->archive;
  const archive::DirectorySurvey* survey = &surveyed->survey;
  const std::vector<archive::ArchiveEntry>& entries = survey->entries;
  if (format == Format::kTsv) host::print("index\tname\tsize\toffset\tkind\talt_size\n");
  if (format == Format::kJson) host::print("[\n");
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (format == Format::kText) print_text(k, entries[k]);
    if (format == Format::kTsv) print_tsv(k, entries[k]);
    if (format == Format::kJson) print_json(k, entries[k], k + 1 == entries.size());
  }
  if (format == Format::kJson) host::print("]\n");
  int status = kDone;
  if (!survey->has_entry_count) {
    tell(archive->shown + ": not a track archive: the file is shorter than its entry_count");
    status = kProblems;
  } else if (entries.size() < survey->entry_count) {
    tell(host::format("%s: the directory ends after %zu of its %u entries", archive->shown.c_str(), entries.size(),
                      unsigned(survey->entry_count)));
    status = kProblems;
  }
  return finish_output(status);
}

}  // namespace trackarc
