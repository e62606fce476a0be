// trackarc extract: members written as files, by a merge's rules for names, one
// member at a time; a member that cannot be written is told and the
// others still go.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/folded_names.h"
#include "dos/letter_case.h"
#include "dos/names.h"
#include "dos/wildcard.h"
#include "host/console.h"
#include "host/files.h"
#include "host/interruption.h"
#include "host/path.h"
#include "archive/format.h"
#include "archive/names.h"
#include "archive/writer.h"
#include "trackarc/commands.h"
#include "trackarc/member_file.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// What the command line asks of an extraction into a folder.
struct ExtractOptions {
  bool force = false;    // an existing file is replaced
  bool verbose = false;  // each file written or replaced is named on standard output as it is done
};

// How a file came to hold its member, as -v names it.
enum class FileWritten { new_file, replaced };

class Extraction {
 public:
  // Into the folder, or to standard output when there is none.
  Extraction(OpenedArchive& archive, host::WorkFolder* folder, std::vector<std::string> patterns,
             ExtractOptions options)
      : archive_(archive),
        folder_(folder),
        patterns_(std::move(patterns)),
        matched_(patterns_.size()),
        options_(options) {
    if (!folder_) standard_output_.emplace();
  }

  base::Status visit(const archive::ArchiveEntry& entry, const std::string& output_name) {
    if (!wanted(entry.name)) return {};
    // A member the archive does not wholly hold is left out, told.
    if (base::Status inside = archive::check_inside(entry, archive_.size); !inside)
      return told(inside.error().within(archive_.shown));
    if (!folder_) {
      // The member's bytes as they are, in directory order; an archive
      // that cannot be read or an output that fails ends it all.
      archive_.bytes->seek(entry.offset);
      return archive::copy_exactly(*archive_.bytes, *standard_output_, entry.size);
    }
    host::WorkFolder& folder = *folder_;
    if (base::Status checked = archive::check_file_name(output_name); !checked)
      return told(checked.error().within(archive_.shown));
    // A later member of the same name replaces the file an earlier one
    // made, as unpacking does.
    const bool made_by_this_run = written_.holds(output_name);
    // One that the host takes for the name of a file this run made in
    // another case beyond A-Z is no file of its own there: refused, the
    // earlier kept (Windows; POSIX folds nothing).
    if (const std::string* earlier = made_folded_alike(output_name); earlier && !made_by_this_run)
      return told(base::Error{folder.shown(output_name), "Windows takes it for " + shown_path(folder.shown(*earlier)) +
                                                              ", which this run wrote; not written"});
    // A name the folder's listing does not hold is written at once, with
    // no look-up; any other is looked up first.
    if (!made_by_this_run && folder.listed_free(output_name)) return write_new(folder, output_name, entry);
    base::Result<host::WorkFolder::Entry> existing = folder.look_up(output_name);
    if (!existing) return told(existing.error().within(folder.shown(output_name)));
    if (existing->status.kind == host::Kind::missing) return write_new(folder, existing->name, entry);
    return write_over(folder, *existing, entry, made_by_this_run);
  }

  // The NAMEs that matched no member, each told; then the status.
  int status() {
    for (std::size_t k = 0; k < patterns_.size(); ++k)
      if (!matched_[k]) {
        tell(archive_.shown + ": no member matches " + shown(patterns_[k]));
        failed_ = true;
      }
    return failed_ ? kProblems : kDone;
  }

 private:
  // The member as a new file, complete or not at all; a name that
  // something has taken meanwhile is left as it is, as an existing one.
  base::Status write_new(const host::WorkFolder& folder, const std::string& name, const archive::ArchiveEntry& entry) {
    base::Found<> made = write_new_member_file(*archive_.bytes, folder, name, entry);
    if (made.failed()) return failed_to_write(made.error());
    if (made.absent()) {
      // Where the file system folds more than A-Z, what has the name may
      // be a file that was there in another spelling ("Äx.txt" for
      // "äx.txt"): that file, as if the look-up had found it.
      base::Result<std::string> spelled = folder.host_spelling(name);
      if (!spelled) return told(spelled.error().within(folder.shown(name)));
      if (*spelled != name) {
        base::Result<host::WorkFolder::Entry> existing = folder.look_up(*spelled);
        if (!existing) return told(existing.error().within(folder.shown(*spelled)));
        if (existing->status.kind != host::Kind::missing) return write_over(folder, *existing, entry, false);
      }
      return told(exists(folder.shown(name)));
    }
    return wrote(folder, name, FileWritten::new_file);
  }
  // The member over the file that has its name: kept unless it is this
  // run's own or --force asks, and replaced only when it is a regular file.
  base::Status write_over(const host::WorkFolder& folder, const host::WorkFolder::Entry& existing,
                          const archive::ArchiveEntry& entry, bool made_by_this_run) {
    if (!made_by_this_run && !options_.force) return told(exists(folder.shown(existing.name)));
    if (existing.status.kind != host::Kind::regular)
      return told(base::Error{folder.shown(existing.name), "not a regular file; not replaced"});
    if (base::Status written = replace_with_member(*archive_.bytes, folder, existing, entry); !written)
      return failed_to_write(written.error());
    return wrote(folder, existing.name, FileWritten::replaced);
  }
  base::Error exists(const std::string& shown) const {
    return {shown, options_.force ? "it was made meanwhile; not replaced" : "it exists; not replaced without --force"};
  }

  // The archive itself failing, or an interruption, ends it all: the
  // walk tells it, as the archive's. Any other failure is this member's.
  base::Status failed_to_write(const base::Error& why) {
    if (why.is(base::Failure::cannot_read) || host::interrupted()) return why;
    return told(why);
  }
  base::Status wrote(const host::WorkFolder& folder, const std::string& file, FileWritten how) {
    written_.add(file);
    written_folded_.try_emplace(dos::folded_as_windows(file), file);
    if (options_.verbose)
      host::print("%s: %s\n", how == FileWritten::new_file ? "written" : "replaced", shown_path(folder.shown(file)).c_str());
    return {};
  }

  // The file this run wrote whose name the host folds as this one, in
  // another spelling; none where there is no such file.
  const std::string* made_folded_alike(const std::string& name) const {
    const auto made = written_folded_.find(dos::folded_as_windows(name));
    return made != written_folded_.end() && host::names_fold_alike(made->second, name) ? &made->second : nullptr;
  }

  bool wanted(const std::string& name) {
    bool any = patterns_.empty();
    for (std::size_t k = 0; k < patterns_.size(); ++k)
      if (dos::wildcard_match(patterns_[k], name)) any = matched_[k] = true;
    return any;
  }
  base::Status told(const base::Status& failure) {
    tell(failure.error().message());
    failed_ = true;
    return {};
  }

  OpenedArchive& archive_;
  host::WorkFolder* folder_;
  std::optional<host::StandardOutput> standard_output_;  // with no folder
  std::vector<std::string> patterns_;
  std::vector<bool> matched_;
  ExtractOptions options_;
  bool failed_ = false;
  dos::FoldedNames<> written_;  // the files this run wrote
  std::map<std::string, std::string> written_folded_;  // the first of them by each name Windows folds to
};

}  // namespace

int run_extract(const cli::CommandLine& line) {
  base::Result<OpenedArchive> archive = open_archive(line.words[0]);
  if (!archive) return cannot_run(archive.error());
  const bool to_output = line.has("-O") || line.has("--to-stdout");
  const auto chosen = line.options.find("-C");
  const std::string into = chosen == line.options.end() ? "" : chosen->second;
  // The folder is made when missing, with its parents, as mkdir -p makes
  // them; with -O no folder is needed.
  base::Result<host::WorkFolder> folder =
      to_output ? base::Error{} : into.empty() ? host::WorkFolder::open(into) : host::WorkFolder::open_making(into);
  if (!to_output && !folder) return cannot_run(folder.error().within(into.empty() ? "." : host::host_path(into)));
  Extraction extraction(*archive, to_output ? nullptr : &*folder, {line.words.begin() + 1, line.words.end()},
                        {.force = line.has("--force"), .verbose = line.has("-v") || line.has("--verbose")});
  // The directory first, as far as it can be read, then the members in its
  // order: the reads of the archive go forward, each block read once,
  // instead of turning between the directory and the members.
  std::vector<archive::ArchiveEntry> entries;
  base::Status walked = archive::walk_members(*archive->bytes, [&](const archive::ArchiveEntry& entry) {
    if (host::interrupted()) return base::Status(host::interruption_error());
    entries.push_back(entry);
    return base::Status();
  });
  for (const archive::ArchiveEntry& entry : entries) {
    base::Status visited = host::interrupted() ? base::Status(host::interruption_error())
                                               : extraction.visit(entry, dos::to_lower_ascii(entry.name));
    if (!visited) {
      walked = visited;
      break;
    }
  }
  host::end_if_interrupted();
  if (!walked && walked.error().is(base::Failure::cannot_write)) return cannot_run(walked.error());
  if (!walked) return cannot_run(walked.error().within(archive->shown));
  return finish_output(extraction.status());
}

}  // namespace trackarc
