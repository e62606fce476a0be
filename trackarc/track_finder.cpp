/*
 * Sorts the entries of a download into tracks and left-out entries by two passes over the same
 * list. The first pass looks only at descriptions and records where each track lives: a folder, or
 * the top of the download. The second takes the remaining entries one by one and gives each to a
 * track, leaves it out with a reason, or passes over a folder that leads to a track. Paths are
 * split once beforehand, and both passes refer to entries and tracks by index. Folders are
 * compared by their folded path, while results keep the download's spelling.
 */
#include "trackarc/track_finder.h"

#include <algorithm>
#include <map>
#include <set>

#include "archive/names.h"
#include "dos/folded_names.h"
#include "dos/names.h"
#include "trackarc/needed_files.h"

namespace trackarc {

namespace {

// An entry's names from the top of the download, or why its name leaves
// the download.
struct SplitPath {
  std::vector<std::string> names;
  // When set, names is empty; when not, names holds at least one name, which the calls to
  // names.back() rely on.
  std::optional<std::string> refused;
};

// "A\.\B//C.TXT" gives A, B, C.TXT. A ".." is refused even where the path would stay inside, as in
// "A/../B".
SplitPath split_path(std::string path) {
  std::ranges::replace(path, '\\', '/');
  if (path.starts_with('/')) return {{}, "an absolute name"};
  SplitPath split;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") return {{}, "a name that leaves the folder (..)"};
    if (name.find(':') != std::string::npos) return {{}, "a drive letter or a name holding ':'"};
    split.names.push_back(std::move(name));
  }
  if (split.names.empty()) split.refused = "no name";
  return split;
}

// The first count names; a count of 0 gives "", the folder of an entry at the top.
std::string joined(const std::vector<std::string>& names, std::size_t count) {
  std::string path;
  for (std::size_t k = 0; k < count; ++k) path += (k ? "/" : "") + names[k];
  return path;
}

// Whether a loose file at the top belongs to the track: named after it,
// or a file the game needs under a fixed name.
bool loose_file_of(const std::string& track, const std::string& file) {
  const std::string folded = dos::to_lower_ascii(file);
  // The dot keeps tracks with a common beginning apart: OVAL claims OVAL.DAT but not OVAL2.DAT.
  if (folded.starts_with(dos::to_lower_ascii(track) + ".")) return true;
  if (folded == "records.000") return true;
  return std::ranges::any_of(needed_files(), [&](const NeededFile& needed) {
    return dos::to_lower_ascii(needed_name(needed, track)) == folded;
  });
}

class Finder {
 public:
  explicit Finder(const std::vector<FoundEntry>& entries) : entries_(entries) {
    for (const FoundEntry& entry : entries) split_.push_back(split_path(entry.path));
  }

  TracksFound find() {
    // Must finish before any entry is placed, since a track's files may be listed ahead of its
    // description.
    find_descriptions();
    for (std::size_t k = 0; k < entries_.size(); ++k) place(k);
    // Descriptions refused in the first pass were added before everything else, so the order of
    // the entries has to be restored.
    std::ranges::sort(left_out_, {}, &Placed::entry);
    TracksFound result;
    for (FoundTrack& track : tracks_) result.tracks.push_back(std::move(track));
    for (Placed& left : left_out_) result.left_out.push_back({entries_[left.entry].path, std::move(left.why)});
    return result;
  }

 private:
  struct Placed {
    std::size_t entry;
    std::string why;
  };
  void leave_out(std::size_t entry, std::string why) { left_out_.push_back({entry, std::move(why)}); }

  // Every folder that holds its own description, and every description
  // at the top, a track; a second track of a name is left out.
  void find_descriptions() {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      const FoundEntry& entry = entries_[k];
      const std::vector<std::string>& names = split_[k].names;
      // The refusal is tested first: a refused path has no names, and names.back() below needs
      // one.
      if (split_[k].refused || entry.kind != EntryKind::file || !entry.description) continue;
      const std::string folded = dos::to_lower_ascii(names.back());
      if (!folded.ends_with(".txt")) continue;
      // At the top, OVAL.TXT names the track OVAL by dropping its four-character ending;
      // X/TRACKS/OVAL/OVAL.TXT takes the name from the folder.
      const std::string track = names.size() == 1 ? names[0].substr(0, names[0].size() - 4) : names[names.size() - 2];
      if (names.size() > 1 && folded != dos::to_lower_ascii(track) + ".txt") continue;
      const std::string folder = dos::to_lower_ascii(joined(names, names.size() - 1));
      // The same folder again, perhaps in another case. This entry is not refused here; it goes
      // through place() like an ordinary file, and add_file() judges its name.
      if (folders_.contains(folder) && names.size() > 1) continue;
      if (base::Status named = archive::check_member_name(track); !named) {
        leave_out(k, "the track's name: " + named.error().message());
        // Without this mark place() would handle the entry again and could report it twice.
        refused_descriptions_.insert(k);
        continue;
      }
      if (track_names_.find(track)) {
        leave_out(k, "a second track named " + track);
        refused_descriptions_.insert(k);
        continue;
      }
      track_names_.add(track);
      // The size before the push_back below is the index the new track will get.
      if (names.size() > 1) folders_[folder] = tracks_.size();
      else loose_.push_back(tracks_.size());
      tracks_.push_back({track, joined(names, names.size() - 1), {}});
    }
  }

  // Whether the folder (folded, '/' between names) is a track's or lies on the way to one.
  bool leads_to_a_track(const std::string& folder) const {
    // The slash makes whole names match: "tracks" leads to "tracks/oval", but "track" does not.
    return std::ranges::any_of(folders_, [&](const auto& track) {
      return track.first == folder || track.first.starts_with(folder + "/");
    });
  }

  void place(std::size_t k) {
    if (refused_descriptions_.contains(k)) return;
    const FoundEntry& entry = entries_[k];
    const SplitPath& split = split_[k];
    if (split.refused) return leave_out(k, *split.refused);
    const std::vector<std::string>& names = split.names;
    if (entry.kind == EntryKind::link) return leave_out(k, "a link");
    if (entry.kind == EntryKind::other) return leave_out(k, "not a regular file");
    const std::string parent = dos::to_lower_ascii(joined(names, names.size() - 1));
    if (entry.kind == EntryKind::folder) {
      const std::string folder = dos::to_lower_ascii(joined(names, names.size()));
      if (leads_to_a_track(folder)) return;
      return leave_out(k, folders_.contains(parent) ? "a folder inside a track" : "a folder holding no track");
    }
    // Only the immediate parent counts, so a track inside another track's folder keeps its own
    // files.
    if (const auto track = folders_.find(parent); track != folders_.end()) return add_file(track->second, k);
    // The first loose track that claims the file gets it: with OVAL.TXT listed before RING.TXT,
    // RECORDS.000 goes to OVAL.
    if (names.size() == 1)
      for (std::size_t loose : loose_)
        if (loose_file_of(tracks_[loose].name, names[0])) return add_file(loose, k);
    // Walks up from the parent only to choose the reason: OVAL/OLD/A.DAT tries "oval/old", then
    // "oval", and is reported as inside a track.
    for (std::size_t depth = names.size() - 1; depth > 0; --depth)
      if (folders_.contains(dos::to_lower_ascii(joined(names, depth)))) return leave_out(k, "inside a folder of a track");
    leave_out(k, "not part of a track");
  }

  void add_file(std::size_t track, std::size_t k) {
    const std::string& name = split_[k].names.back();
    if (base::Status named = archive::check_member_name(name); !named) return leave_out(k, named.error().message());
    dos::FoldedNames<>& taken = files_of_[track];
    // Paths spelled differently can meet in one folder, as OVAL/A.DAT and oval/a.dat do; the
    // earlier entry keeps the name.
    if (taken.find(name)) return leave_out(k, "another file of the track has that name");
    taken.add(name);
    tracks_[track].files.push_back({k, name});
  }

  const std::vector<FoundEntry>& entries_;
  // Parallel to entries_: the same index in both is the same entry.
  std::vector<SplitPath> split_;
  std::vector<FoundTrack> tracks_;
  std::map<std::string, std::size_t> folders_;  // a track's folder, folded, to its place in tracks_
  std::vector<std::size_t> loose_;               // the tracks at the top
  dos::FoldedNames<> track_names_;
  std::map<std::size_t, dos::FoldedNames<>> files_of_;  // by the track's place
  std::set<std::size_t> refused_descriptions_;
  std::vector<Placed> left_out_;
};

}  // namespace

bool describes_a_track(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The length is cut at the line's end so that a short line cannot borrow letters from the next
    // one. "Length 2" matches; a line with a space before the word does not.
    if (dos::to_upper_ascii(std::string_view(text).substr(start, std::min<std::size_t>(5, end - start))) == "LENGT")
      return true;
    start = end + 1;
  }
  return false;
}

TracksFound find_tracks(const std::vector<FoundEntry>& entries) { return Finder(entries).find(); }

}  // namespace trackarc
