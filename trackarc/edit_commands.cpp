// trackarc create, add, remove and rename: each works out the new member
// set (new_archive.h) before anything is written, and then writes the
// archive that packing a folder holding those files would give.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "archive/names.h"
#include "dos/names.h"
#include "host/console.h"
#include "host/files.h"
#include "host/interruption.h"
#include "host/path.h"
#include "trackarc/commands.h"
#include "trackarc/new_archive.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// With -v, what became of each member touched: one line each ("added:
// NAME"), printed once the archive is written, in the writer's order of
// names.
class Changes {
 public:
  explicit Changes(const cli::CommandLine& line) : verbose_(line.has("-v") || line.has("--verbose")) {}
  // With -v, each entry of a folder that is left out is told too.
  LeftOut left_out_entries() const { return verbose_ ? LeftOut::told : LeftOut::untold; }
  void note(std::string_view what, const std::string& name, const std::string& detail = "") {
    if (verbose_) lines_.push_back({name, std::string(what) + ": " + shown(name) + detail});
  }
  int print() {
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
    for (const Line& line : lines_) {
      if (host::interrupted()) break;
      host::print("%s\n", line.text.c_str());
    }
    return finish_output(kDone);
  }

 private:
  struct Line {
    std::string name;
    std::string text;
  };
  bool verbose_;
  std::vector<Line> lines_;
};

int stopped(const base::Error& why) {
  host::end_if_interrupted();
  return failed(why);
}

// The archive named on the command line, found in its folder, which is
// held; a folder on the way that cannot be opened is named with it.
base::Result<host::Location> locate_archive(const std::string& path) {
  base::Result<host::Location> where = host::locate(path);
  if (!where) return where.error().within(host::host_path(path)).as(base::Failure::cannot_open);
  return where;
}

// Rewrites an existing archive: opened once for reading, and replaced only
// when its name still leads to the file that was opened.
int rewrite(const std::string& path, Changes& changes,
            const std::function<base::Status(NewArchive&, const std::string&, const host::Identity&)>& edit) {
  base::Result<host::Location> where = locate_archive(path);
  if (!where) return stopped(where.error());
  const std::string shown = where->shown;
  base::Result<host::Rewrite> archive = host::open_for_rewrite(std::move(where.value()));
  if (!archive) return stopped(archive.error().within(shown).as(base::Failure::cannot_open));
  base::Result<host::WriteTarget> target = archive->target();
  if (!target) return stopped(target.error().within(shown));
  NewArchive result(changes.left_out_entries());
  if (base::Status taken = result.take_members_of(archive->file(), shown); !taken) return stopped(taken.error());
  if (base::Status edited = edit(result, shown, archive->file().status().identity); !edited)
    return stopped(edited.error());
  if (base::Status written = result.write(std::move(target.value())); !written) return stopped(written.error());
  return changes.print();
}

base::Status add_paths(NewArchive& result, const std::vector<std::string>& paths,
                       const std::optional<host::Identity>& archive) {
  // A file or folder that cannot be opened ends it at once.
  for (const std::string& path : paths)
    if (base::Status added = result.add_path(path, archive); !added) return added;
  // Every name that cannot be a member, one line each, before anything is
  // written: all are fixed in one go. The last is the failure.
  const std::vector<base::Error>& refused = result.refused_names();
  if (refused.empty()) return {};
  for (std::size_t k = 0; k + 1 < refused.size(); ++k) tell(refused[k].message());
  return refused.back();
}

std::vector<std::string> after_first(const cli::CommandLine& line) { return {line.words.begin() + 1, line.words.end()}; }

}  // namespace

int run_create(const cli::CommandLine& line) {
  base::Result<host::Location> where = locate_archive(line.words[0]);
  if (!where) return stopped(where.error());
  const std::string shown = where->shown;
  base::Result<host::WriteTarget> target = host::target_for_writing(std::move(where.value()));
  if (!target) return stopped(target.error().within(shown));
  // A folder that holds the old archive does not pack it into the new one.
  std::optional<host::Identity> old_archive;
  if (target->found.kind == host::Kind::regular) old_archive = target->found.identity;
  Changes changes(line);
  NewArchive result(changes.left_out_entries());
  if (base::Status added = add_paths(result, after_first(line), old_archive); !added) return stopped(added.error());
  if (result.members().empty()) return stopped(base::Error{shown, "no file to pack; nothing written"});
  for (const NewMember& member : result.members()) changes.note("added", member.name);
  if (base::Status written = result.write(std::move(target.value())); !written) return stopped(written.error());
  return changes.print();
}

int run_add(const cli::CommandLine& line) {
  Changes changes(line);
  return rewrite(line.words[0], changes,
                 [&](NewArchive& result, const std::string&, const host::Identity& archive) -> base::Status {
                   std::set<std::string> had;
                   for (const NewMember& member : result.members()) had.insert(member.name);
                   if (base::Status added = add_paths(result, after_first(line), archive); !added) return added;
                   for (const NewMember& member : result.members())
                     if (std::holds_alternative<FromFile>(member.from))
                       changes.note(had.contains(member.name) ? "replaced" : "added", member.name);
                   return {};
                 });
}

int run_remove(const cli::CommandLine& line) {
  Changes changes(line);
  return rewrite(line.words[0], changes,
                 [&](NewArchive& result, const std::string& shown, const host::Identity&) -> base::Status {
    for (const std::string& pattern : after_first(line)) {
      const std::vector<NewMember> removed = result.remove_matching(pattern);
      if (removed.empty()) return base::Error{shown, "no member matches " + pattern + "; nothing removed"};
      for (const NewMember& gone : removed) changes.note("removed", gone.name);
    }
    if (result.members().empty()) return base::Error{shown, "it would be left without a member; nothing removed"};
    return {};
  });
}

int run_rename(const cli::CommandLine& line) {
  const std::string& old_name = line.words[1];
  const std::string new_name = dos::to_upper_ascii(line.words[2]);
  Changes changes(line);
  return rewrite(line.words[0], changes,
                 [&](NewArchive& result, const std::string& shown, const host::Identity&) -> base::Status {
    const NewMember* renamed = result.find(old_name);
    if (!renamed) return base::Error{shown, "no member is named " + old_name};
    if (base::Status checked = archive::check_member_name(new_name); !checked) return checked;
    if (const NewMember* other = result.find(new_name); other && other != renamed)
      return base::Error{shown, "a member is named " + new_name + " already"};
    changes.note("renamed", renamed->name, " to " + trackarc::shown(new_name));
    result.rename(*renamed, new_name);
    return {};
  });
}

}  // namespace trackarc
