// trackarc list: one line per directory entry, for people or for scripts.
#include <cstdio>
#include <string>

#include "host/console.h"
#include "host/interruption.h"
#include "archive/check.h"
#include "trackarc/commands.h"
#include "trackarc/escaping.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// The name padded to 12 characters: a UTF-8 character counts as one
// however many bytes it takes.
std::string padded_name(const std::string& name) {
  std::string padded = shown(name);
  std::size_t characters = 0;
  for (const char c : padded) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters < 12) padded.append(12 - characters, ' ');
  return padded;
}

// Kind and alt_size only where they differ from what the writer stores,
// unless every field is asked for.
void print_text(std::size_t k, const archive::ArchiveEntry& entry, bool every_field) {
  std::string line = host::format("%5zu  %s  %10u  %10u", k, padded_name(entry.name).c_str(),
                                  unsigned(entry.size), unsigned(entry.offset));
  if (every_field || entry.kind != archive::kWrittenKind) line += host::format("  kind %u", unsigned(entry.kind));
  if (every_field || entry.alt_size != entry.size) line += host::format("  alt_size %u", unsigned(entry.alt_size));
  host::print("%s\n", line.c_str());
}

// The archives' lines in turn: with several, each archive's text headed by
// its name, and each tsv line and json object carrying it.
class Listing {
 public:
  Listing(Format format, bool every_field, std::size_t archives)
      : format_(format), every_field_(every_field), several_(archives > 1), headings_(archives) {}

  // The entries of the archive; its status.
  int list(const std::string& path) {
    base::Result<SurveyedArchive> surveyed = survey_archive(path);
    if (!surveyed) return cannot_run(surveyed.error());
    const OpenedArchive& archive = surveyed->archive;
    const archive::DirectorySurvey& survey = surveyed->survey;
    begin(archive.shown);
    for (std::size_t k = 0; k < survey.entries.size() && !host::interrupted(); ++k) {
      if (format_ == Format::kText) print_text(k, survey.entries[k], every_field_);
      if (format_ == Format::kTsv) print_tsv(archive.shown, k, survey.entries[k]);
      if (format_ == Format::kJson) print_json(archive.shown, k, survey.entries[k]);
    }
    if (const std::optional<base::Error> damage = damage_of(*surveyed)) {
      tell(damage->message());
      return kProblems;
    }
    return kDone;
  }

  // What closes the output, once every archive is listed.
  void end() {
    if (format_ == Format::kJson && begun_) host::print("%s]\n", objects_ > 0 ? "\n" : "");
  }

 private:
  // The header of tsv and json once, before the first archive opened; the
  // heading of each archive's text when there are several.
  void begin(const std::string& shown) {
    if (format_ == Format::kText) headings_.print_before(shown);
    if (!begun_ && format_ == Format::kTsv)
      host::print("%sindex\tname\tsize\toffset\tkind\talt_size\n", several_ ? "archive\t" : "");
    if (!begun_ && format_ == Format::kJson) host::print("[\n");
    begun_ = true;
  }

  void print_tsv(const std::string& shown, std::size_t k, const archive::ArchiveEntry& entry) {
    if (several_) host::print("%s\t", shown_path(shown).c_str());
    host::print("%zu\t%s\t%u\t%u\t%u\t%u\n", k, trackarc::shown(entry.name).c_str(), unsigned(entry.size),
                unsigned(entry.offset), unsigned(entry.kind), unsigned(entry.alt_size));
  }

  void print_json(const std::string& shown, std::size_t k, const archive::ArchiveEntry& entry) {
    const std::string archive_field = several_ ? "\"archive\": " + json_quoted(shown_path(shown)) + ", " : "";
    host::print("%s{%s\"index\": %zu, \"name\": %s, \"size\": %u, \"offset\": %u, \"kind\": %u, \"alt_size\": %u}",
                objects_ > 0 ? ",\n" : "", archive_field.c_str(), k, json_quoted(trackarc::shown(entry.name)).c_str(),
                unsigned(entry.size), unsigned(entry.offset), unsigned(entry.kind), unsigned(entry.alt_size));
    ++objects_;
  }

  Format format_;
  bool every_field_;  // in the text; tsv and json always carry every field
  bool several_;
  ArchiveHeadings headings_;
  bool begun_ = false;
  std::size_t objects_ = 0;
};

}  // namespace

int run_list(const cli::CommandLine& line) {
  const std::optional<Format> format = chosen_format(line, {Format::kText, Format::kTsv, Format::kJson});
  if (!format) return kCannotRun;
  Listing listing(*format, line.has("-v") || line.has("--verbose"), line.words.size());
  const int status = for_each_archive(line.words, [&](const std::string& path) { return listing.list(path); });
  listing.end();
  return finish_output(status);
}

}  // namespace trackarc
