// trackarc create, add, remove and rename: each works out the new member
// set (new_archive.h) before anything is written, and then writes the
// archive that packing a folder holding those files would give. A member
// name the game cannot load is warned of once the archive is written.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "archive/names.h"
#include "dos/folded_names.h"
#include "dos/names.h"
#include "dos/short_names.h"
#include "dos/wildcard.h"
#include "host/console.h"
#include "host/files.h"
#include "host/interruption.h"
#include "host/path.h"
#include "trackarc/commands.h"
#include "trackarc/finding_words.h"
#include "trackarc/new_archive.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// With -v, what became of each member touched: one line each ("added:
// NAME"), printed once the archive is written, in the writer's order of
// names.
// An archive written to standard output has them told on standard error
// instead, as tar tells them.
class Changes {
 public:
  enum class Told { on_output, on_error };
  explicit Changes(const cli::CommandLine& line, Told told = Told::on_output)
      : verbose_(line.has("-v") || line.has("--verbose")), told_(told) {}
  // With -v, each entry of a folder that is left out is told too.
  LeftOut left_out_entries() const { return verbose_ ? LeftOut::told : LeftOut::untold; }
  void note(std::string_view what, const std::string& name, const std::string& detail = "") {
    // Standard error's lines are escaped as they go out (host::tell).
    const std::string named = told_ == Told::on_error ? name : shown(name);
    if (verbose_) lines_.push_back({name, std::string(what) + ": " + named + detail});
  }
  int print() {
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
    for (const Line& line : lines_) {
      if (host::interrupted()) break;
      if (told_ == Told::on_error)
        host::tell(line.text);
      else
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
  Told told_;
  std::vector<Line> lines_;
};

// The names given to members that the game cannot load, though an
// archive may hold them: warned of, one line each in the writer's order of
// names, once the archive is written.
class Unloadable {
 public:
  void check(const std::string& name) {
    if (!dos::is_short_name(name)) names_.push_back(name);
  }
  void warn(const std::string& archive) {
    std::sort(names_.begin(), names_.end());
    for (const std::string& name : names_) tell("warning: " + unloadable_member(archive, name));
  }

 private:
  std::vector<std::string> names_;
};

// What a command that writes gives back once the archive is written.
int written(Changes& changes, Unloadable& unloadable, const std::string& archive) {
  unloadable.warn(archive);
  return changes.print();
}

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
using Edit = std::function<base::Status(NewArchive&, const std::string&, const host::Identity&)>;

int rewrite(host::Location where, Changes& changes, Unloadable& unloadable, const Edit& edit) {
  const std::string shown = where.shown;
  base::Result<host::Rewrite> archive = host::open_for_rewrite(std::move(where));
  if (!archive) return stopped(archive.error().within(shown).as(base::Failure::cannot_open));
  base::Result<host::WriteTarget> target = archive->target();
  if (!target) return stopped(target.error().within(shown));
  NewArchive result(changes.left_out_entries());
  if (base::Status taken = result.take_members_of(archive->file(), shown); !taken) return stopped(taken.error());
  if (base::Status edited = edit(result, shown, archive->file().status().identity); !edited)
    return stopped(edited.error());
  if (base::Status done = result.write(std::move(target.value())); !done) return stopped(done.error());
  return written(changes, unloadable, shown);
}

// An archive to change is replaced in place: standard input cannot be.
int refuse_standard_input() {
  tell(std::string(kStandardStream) +
       ": an archive that is changed is rewritten in place, which standard input cannot be; "
       "a file named - is ./-");
  return kCannotRun;
}

int rewrite(const std::string& path, Changes& changes, Unloadable& unloadable, const Edit& edit) {
  if (path == kStandardStream) return refuse_standard_input();
  base::Result<host::Location> where = locate_archive(path);
  if (!where) return stopped(where.error());
  return rewrite(std::move(where.value()), changes, unloadable, edit);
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

// The members of a new archive: the files and folders named after it,
// each noted as added.
base::Status gather_members(NewArchive& result, const cli::CommandLine& line,
                            const std::optional<host::Identity>& old_archive, const std::string& shown,
                            Changes& changes, Unloadable& unloadable) {
  if (base::Status added = add_paths(result, after_first(line), old_archive); !added) return added;
  if (result.members().empty()) return base::Error{shown, "no file to pack; nothing written"};
  for (const NewMember& member : result.members()) {
    changes.note("added", member.name);
    unloadable.check(member.name);
  }
  return {};
}

// A new archive of the files and folders named after it, in place of any
// file of its name.
int create(host::Location where, const cli::CommandLine& line) {
  const std::string shown = where.shown;
  base::Result<host::WriteTarget> target = host::target_for_writing(std::move(where));
  if (!target) return stopped(target.error().within(shown));
  // A folder that holds the old archive does not pack it into the new one.
  std::optional<host::Identity> old_archive;
  if (target->found.kind == host::Kind::regular) old_archive = target->found.identity;
  Changes changes(line);
  Unloadable unloadable;
  NewArchive result(changes.left_out_entries());
  if (base::Status gathered = gather_members(result, line, old_archive, shown, changes, unloadable); !gathered)
    return stopped(gathered.error());
  if (base::Status done = result.write(std::move(target.value())); !done) return stopped(done.error());
  return written(changes, unloadable, shown);
}

// The new archive written to standard output, which must not be a
// terminal; what is told goes to standard error.
int create_on_standard_output(const cli::CommandLine& line) {
  const std::string shown = "standard output";
  if (host::standard_output_is_terminal()) {
    tell("refusing to write an archive to a terminal; redirect standard output, or name a file (./- for one named -)");
    return kCannotRun;
  }
  Changes changes(line, Changes::Told::on_error);
  Unloadable unloadable;
  NewArchive result(changes.left_out_entries());
  // A folder that holds the file standard output writes to does not pack it.
  const std::optional<host::Identity> output_file = host::standard_output_file();
  if (base::Status gathered = gather_members(result, line, output_file, shown, changes, unloadable); !gathered)
    return stopped(gathered.error());
  host::StandardOutput out;
  if (base::Status done = result.write_to(out, shown); !done)
    return done.error().is(base::Failure::cannot_write) ? cannot_run(done.error()) : stopped(done.error());
  return written(changes, unloadable, shown);
}

// The new name of each member, in their order, and whether the rename
// gives it one; refused when it gives two members one name.
struct Renaming {
  std::vector<std::string> names;
  std::vector<bool> renamed;
};

// Why the members at `first` and `second` cannot both have the name the
// renaming gives the second. Renaming by a pattern names the member that
// would take another's name.
std::string clash(const std::vector<NewMember>& members, const Renaming& plan, std::size_t first,
                  std::size_t second, bool by_pattern) {
  const std::string& name = plan.names[second];
  if (plan.renamed[first] && plan.renamed[second])
    return shown(members[first].name) + " and " + shown(members[second].name) + " would both be named " +
           shown(name);
  const std::string& moved = members[plan.renamed[first] ? first : second].name;
  return (by_pattern ? shown(moved) + " would be named " + shown(name) + ", and " : "") + "a member is named " +
         name + " already";
}

base::Result<Renaming> plan_renaming(const std::vector<NewMember>& members, const std::string& from,
                                     const std::string& to, const std::string& shown) {
  if (!dos::fills_wildcards(from, to))
    return base::Error{shown, "the new name " + to + " has more * or ? than " + from + "; nothing renamed"};
  Renaming plan;
  for (const NewMember& member : members) {
    const std::optional<std::string> made = dos::renamed_by_wildcard(from, to, member.name);
    plan.renamed.push_back(made.has_value());
    plan.names.push_back(made ? dos::to_upper_ascii(*made) : member.name);
  }
  if (std::ranges::find(plan.renamed, true) == plan.renamed.end())
    return base::Error{shown, "no member is named " + from};
  for (std::size_t k = 0; k < members.size(); ++k)
    if (plan.renamed[k])
      if (base::Status checked = archive::check_member_name(plan.names[k]); !checked) return checked.error();
  // Every two members that would share a name, one line each; the last is
  // the failure.
  std::vector<base::Error> clashes;
  dos::FoldedNames<std::size_t> taken;
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (const std::size_t* earlier = taken.find(plan.names[k]))
      clashes.push_back(base::Error{shown, clash(members, plan, *earlier, k, dos::has_wildcard(from))});
    taken.add(plan.names[k], k);
  }
  if (clashes.empty()) return plan;
  for (std::size_t k = 0; k + 1 < clashes.size(); ++k) tell(clashes[k].message());
  return clashes.back();
}

}  // namespace

int run_create(const cli::CommandLine& line) {
  if (line.words[0] == kStandardStream) return create_on_standard_output(line);
  base::Result<host::Location> where = locate_archive(line.words[0]);
  if (!where) return stopped(where.error());
  return create(std::move(where.value()), line);
}

int run_add(const cli::CommandLine& line) {
  if (line.words[0] == kStandardStream) return refuse_standard_input();
  base::Result<host::Location> where = locate_archive(line.words[0]);
  if (!where) return stopped(where.error());
  // Adding to an archive not yet made makes it.
  if (where->seen.kind == host::Kind::missing) return create(std::move(where.value()), line);
  Changes changes(line);
  Unloadable unloadable;
  return rewrite(std::move(where.value()), changes, unloadable,
                 [&](NewArchive& result, const std::string&, const host::Identity& archive) -> base::Status {
                   std::set<std::string> had;
                   for (const NewMember& member : result.members()) had.insert(member.name);
                   if (base::Status added = add_paths(result, after_first(line), archive); !added) return added;
                   for (const NewMember& member : result.members())
                     if (std::holds_alternative<FromFile>(member.from)) {
                       changes.note(had.contains(member.name) ? "replaced" : "added", member.name);
                       unloadable.check(member.name);
                     }
                   return {};
                 });
}

int run_remove(const cli::CommandLine& line) {
  Changes changes(line);
  Unloadable none;
  return rewrite(line.words[0], changes, none,
                 [&](NewArchive& result, const std::string& shown, const host::Identity&) -> base::Status {
    for (const std::string& pattern : after_first(line)) {
      const std::vector<NewMember> removed = result.remove_matching(pattern);
      if (removed.empty()) return base::Error{shown, "no member matches " + trackarc::shown(pattern) + "; nothing removed"};
      for (const NewMember& gone : removed) changes.note("removed", gone.name);
    }
    if (result.members().empty()) return base::Error{shown, "it would be left without a member; nothing removed"};
    return {};
  });
}

int run_rename(const cli::CommandLine& line) {
  Changes changes(line);
  Unloadable unloadable;
  return rewrite(line.words[0], changes, unloadable,
                 [&](NewArchive& result, const std::string& shown, const host::Identity&) -> base::Status {
    base::Result<Renaming> plan = plan_renaming(result.members(), line.words[1], line.words[2], shown);
    if (!plan) return plan.error();
    for (std::size_t k = 0; k < plan->names.size(); ++k)
      if (plan->renamed[k]) {
        changes.note("renamed", result.members()[k].name, " to " + trackarc::shown(plan->names[k]));
        unloadable.check(plan->names[k]);
      }
    result.rename(std::move(plan->names));
    return {};
  });
}

}  // namespace trackarc
