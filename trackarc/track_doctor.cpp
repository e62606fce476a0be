#include "trackarc/track_doctor.h"

#include <cmath>
#include <optional>

#include "archive/check.h"
#include "archive/geometry.h"
#include "archive/member_bytes.h"
#include "archive/names.h"
#include "dos/folded_names.h"
#include "dos/keyed_lines.h"
#include "dos/names.h"
#include "dos/palette.h"
#include "dos/short_names.h"
#include "host/console.h"
#include "host/files.h"
#include "trackarc/archive_flaws.h"
#include "trackarc/finding_words.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

using host::Kind;

// A description is a few hundred bytes: one far larger is not read as one.
constexpr std::uint64_t kLargestDescription = 1u << 20;
// How far apart LENGT and the geometry's length may lie, as a part of LENGT.
constexpr double kLengthTolerance = 0.01;
constexpr double kThousandthsPerMile = 1000.0;
// What a link is that leads to a file of another folder.
constexpr const char* kLeavesTheFolder = "a link that leads out of the folder, which doctor does not follow";
constexpr const char* kDescriptionKey = "LENGT";

std::string folded(std::string_view name) { return dos::to_lower_ascii(name); }

// The name before its last dot, and after it.
std::string_view base_of(std::string_view name) { return name.substr(0, name.rfind('.')); }
std::string extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? "" : folded(name.substr(dot + 1));
}

bool is_file(const host::ListedEntry& entry) { return entry.kind == Kind::regular || entry.kind == Kind::link; }

std::string thousandths(double miles) { return host::format("%.3f", miles * kThousandthsPerMile); }

// The folder's entries as one listing gave them, found by name without
// regard to case, and whether the game could read each as a file.
class LooseFiles {
 public:
  LooseFiles(const host::WorkFolder& folder, std::vector<host::ListedEntry> entries)
      : folder_(folder), entries_(std::move(entries)) {
    // Of entries whose names fold alike, the first in the listing's sorted
    // order is the one taken.
    for (std::size_t k = 0; k < entries_.size(); ++k)
      if (!by_name_.holds(entries_[k].name)) by_name_.add(entries_[k].name, k);
  }

  const std::vector<host::ListedEntry>& entries() const { return entries_; }

  const host::ListedEntry* find(std::string_view name) const {
    const std::size_t* place = by_name_.find(name);
    return place ? &entries_[*place] : nullptr;
  }

  // Why the entry, as the listing gave it, is no file the game can read;
  // none when it may be one (a link, until it is opened).
  static std::optional<std::string> why_unreadable(const host::ListedEntry& entry) {
    switch (entry.kind) {
      case Kind::regular:
      case Kind::link:
        return std::nullopt;
      case Kind::folder:
        return "a folder, not a file";
      default:
        return "not a regular file (a FIFO, a device or a socket)";
    }
  }

  // The entry opened to be read, once, and judged from that opening: a
  // regular file, nothing else opened for reading (a FIFO put in its
  // place meanwhile never sees a reader), and through a link only a file
  // of this folder. Why it cannot be read, when it cannot.
  std::optional<std::string> open(const host::ListedEntry& entry, host::InputFile& file) const {
    if (std::optional<std::string> why = why_unreadable(entry)) return why;
    const bool link = entry.kind == Kind::link;
    if (base::Status opened = file.open_listed_in(folder_, entry.name, link ? host::Links::follow : host::Links::dont_follow);
        !opened) {
      if (link && opened.error().is(base::Failure::missing)) return "a link that leads nowhere";
      if (!opened.error().is(base::Failure::not_a_file)) return "cannot be read: " + shown_path(opened.error().message());
      if (!link) return "not a regular file (a FIFO, a device or a socket)";
      // What is outside the folder is told as such, whatever it is.
      base::Result<host::FileStatus> target = folder_.status(entry.name, host::Links::follow);
      return target && !holds(target->identity) ? kLeavesTheFolder : "a link to something that is not a regular file";
    }
    if (link && !holds(file.status().identity)) {
      file.close();
      return kLeavesTheFolder;
    }
    return std::nullopt;
  }

 private:
  // Whether one of the folder's own entries (a link aside) is this file.
  bool holds(const host::Identity& identity) const {
    if (!identities_) {
      identities_.emplace();
      for (const host::ListedEntry& entry : entries_) {
        if (entry.kind == Kind::link) continue;
        base::Result<host::FileStatus> status = folder_.status(entry.name, host::Links::dont_follow);
        if (status) identities_->push_back(status->identity);
      }
    }
    for (const host::Identity& own : *identities_)
      if (own == identity) return true;
    return false;
  }

  const host::WorkFolder& folder_;
  std::vector<host::ListedEntry> entries_;
  dos::FoldedNames<std::size_t> by_name_;  // each to its place in entries_
  mutable std::optional<std::vector<host::Identity>> identities_;
};

// The track's archive, opened once, and its members by name without regard
// to case.
struct TrackArchive {
  std::string name;  // as the folder spells it
  host::InputFile file;
  archive::DirectorySurvey survey;
  dos::FoldedNames<std::size_t> by_name;  // each to its place in the survey's entries

  const archive::ArchiveEntry* find(std::string_view member) const {
    const std::size_t* place = by_name.find(member);
    return place ? &survey.entries[*place] : nullptr;
  }
  std::size_t place_of(const archive::ArchiveEntry& entry) const { return std::size_t(&entry - survey.entries.data()); }
};

// Where the game takes a needed file from: a member, or a loose file,
// opened when it is read.
struct Source {
  const archive::ArchiveEntry* member = nullptr;
  const host::ListedEntry* loose = nullptr;
  host::InputFile file;
  std::string name() const { return member ? member->name : loose->name; }
};

class TrackExamination {
 public:
  TrackExamination(const host::WorkFolder& folder, std::string track, std::vector<host::ListedEntry> entries)
      : folder_(folder), track_(std::move(track)), name_(track_), loose_(folder, std::move(entries)) {}

  std::vector<Finding> run() {
    if (!dos::is_short_base_name(track_))
      add(Level::error, "folder_name", {track_},
          "the folder's name is no DOS name the game can find: at most " + std::to_string(dos::kShortBaseLength) +
              " " + dos::short_name_characters_words());
    if (const host::ListedEntry* inner = nested_folder()) {
      add(Level::error, "nested", {inner->name},
          "the track's files are one folder down, in " + shown_path(folder_.shown(inner->name)) +
              " (as unzipping leaves them), where the game does not look: move them up into " + shown_path(folder_.path()) +
              " and remove the empty folder");
      return std::move(findings_);
    }
    const std::size_t cause_at = findings_.size();
    const host::ListedEntry* archive = choose_archive();
    open_archive(archive);
    if (std::optional<Finding> cause = misnamed_files(archive))
      findings_.insert(findings_.begin() + long(cause_at), std::move(*cause));
    check_member_names();
    check_loose_names();
    check_needed_files();
    check_geometry_members();
    check_length();
    return std::move(findings_);
  }

 private:
  void add(Level level, std::string_view code, std::vector<std::string> files, std::string what) {
    findings_.push_back({level, code, std::move(files), std::move(what)});
  }

  std::string archive_name() const { return archive_ ? archive_->name : dos::to_upper_ascii(name_ + ".dat"); }

  // The track's files unzipped into a folder of the same name inside its
  // own: the description is not where the game looks, the folder is.
  const host::ListedEntry* nested_folder() const {
    if (loose_.find(track_ + ".txt")) return nullptr;
    const host::ListedEntry* inner = loose_.find(track_);
    return inner && inner->kind == Kind::folder ? inner : nullptr;
  }

  // The loose files of the folder with the extension, RECORDS.TXT aside.
  std::vector<const host::ListedEntry*> loose_with(std::string_view extension) const {
    std::vector<const host::ListedEntry*> found;
    for (const host::ListedEntry& entry : loose_.entries())
      if (is_file(entry) && extension_of(entry.name) == extension && folded(entry.name) != "records.txt")
        found.push_back(&entry);
    return found;
  }

  // The archive doctor reads: the one named after the folder; else, when
  // the description and the archive both carry one other name (a folder
  // renamed), the track is judged under that name; else the folder's one
  // other .dat, an archive named otherwise. What is told of them comes
  // first (misnamed_files), and what follows is what is left once the
  // names agree.
  const host::ListedEntry* choose_archive() {
    if (const host::ListedEntry* own = loose_.find(track_ + ".dat")) return own;
    const std::vector<const host::ListedEntry*> archives = loose_with("dat");
    if (loose_.find(track_ + ".txt")) {
      if (archives.size() != 1) return nullptr;
      misnamed_archive_ = true;
      return archives.front();
    }
    std::vector<const host::ListedEntry*> named = loose_with("txt");
    named.insert(named.end(), archives.begin(), archives.end());
    if (named.empty()) return nullptr;
    const std::string other(base_of(named.front()->name));
    for (const host::ListedEntry* entry : named)
      if (folded(base_of(entry->name)) != folded(other)) return nullptr;
    if (!carries_track_files(other)) return nullptr;
    name_ = other;
    return loose_.find(name_ + ".dat");
  }

  // Whether files other than a description carry the name as a track's
  // do: its archive, or a needed file named after the track. A stray
  // README.TXT alone names no track.
  bool carries_track_files(const std::string& name) const {
    if (loose_.find(name + ".dat")) return true;
    for (const NeededFile& needed : needed_files())
      if (needed.name.starts_with('*') && needed.content != Content::description &&
          loose_.find(needed_name(needed, name)))
        return true;
    return false;
  }

  // A name that carries the files' name carrying the folder's instead.
  std::string after_folder(const std::string& name) const {
    return dos::to_upper_ascii(track_) + name.substr(name_.size());
  }

  // The finding that tells why the track's files are not found under the
  // folder's name, and how to rename them.
  std::optional<Finding> misnamed_files(const host::ListedEntry* archive) const {
    const std::string own_archive = dos::to_upper_ascii(track_ + ".dat");
    if (misnamed_archive_)
      return Finding{Level::error, "archive_name", {archive->name},
                     "the track's archive must carry the folder's name for the game to find it: rename " +
                         shown(archive->name) + " to " + shown(own_archive)};
    if (folded(name_) == folded(track_)) return std::nullopt;
    std::vector<std::string> files;
    std::string renames;
    for (const host::ListedEntry& entry : loose_.entries()) {
      if (!is_file(entry) || folded(base_of(entry.name)) != folded(name_)) continue;
      files.push_back(entry.name);
      renames += (renames.empty() ? "" : ", ") + shown(entry.name) + " to " + shown(after_folder(entry.name));
    }
    std::string members;
    if (archive_)
      for (const archive::ArchiveEntry& member : archive_->survey.entries)
        if (folded(base_of(member.name)) == folded(name_))
          members += (members.empty() ? "" : "; ") + rename_command(own_archive, member.name, after_folder(member.name));
    return Finding{Level::error, "track_name", std::move(files),
                   "the track's files carry the name " + shown(dos::to_upper_ascii(name_)) + ", not the folder's " +
                       shown(track_) + ", so the game finds none of them: name the folder " +
                       shown(dos::to_upper_ascii(name_)) + " again, or rename " + renames +
                       (members.empty() ? "" : ", then, in the folder, the members: " + members)};
  }

  void open_archive(const host::ListedEntry* entry) {
    if (!entry) return;
    archive_trouble_ = true;
    TrackArchive opened{entry->name, {}, {}, {}};
    if (std::optional<std::string> why = loose_.open(*entry, opened.file))
      return add(Level::error, "unreadable", {entry->name}, "the track's archive: " + *why);
    base::Result<archive::DirectorySurvey> survey = archive::survey_directory(opened.file, opened.file.size());
    if (!survey)
      return add(Level::error, "unreadable", {entry->name},
                 "the track's archive cannot be read: " + shown_path(survey.error().message()));
    opened.survey = std::move(survey.value());
    // Of entries whose names fold alike, unpacking keeps the last: each
    // takes the place of those before it.
    for (std::size_t k = 0; k < opened.survey.entries.size(); ++k)
      opened.by_name.replace(opened.survey.entries[k].name, k);
    const std::vector<archive::Finding> flaws = archive::find_flaws(opened.survey);
    archive_trouble_ = !flaws.empty();
    if (archive_trouble_) add(Level::error, "archive", {entry->name}, broken_archive_words(opened, flaws));
    archive_.emplace(std::move(opened));
  }

  // A malformed archive as one finding: its first flaw, how many more
  // `check` lists, and the way to a sound one.
  static std::string broken_archive_words(const TrackArchive& archive, const std::vector<archive::Finding>& flaws) {
    std::string words = "the track's archive is malformed: " + describe_flaw(archive.survey, flaws.front());
    if (flaws.size() > 1)
      words += host::format(", and %zu more (trackarc check %s lists them)", flaws.size() - 1,
                            command_word(archive.name).c_str());
    return words + ": pack it again from the track's files (trackarc create)";
  }

  void check_member_names() {
    if (!archive_) return;
    for (const archive::ArchiveEntry& member : archive_->survey.entries) {
      // A name that cannot be a file at all is one of the archive's flaws.
      const bool flawed = archive::lacks_nul(member) || !archive::can_be_file(member.name);
      if (!flawed && !dos::is_short_name(member.name))
        add(Level::error, "long_name", {member.name}, unloadable_member(archive_->name, member.name));
    }
  }

  void check_loose_names() {
    for (const host::ListedEntry& entry : loose_.entries()) {
      if (entry.kind == Kind::folder) continue;
      if (!dos::is_short_name(entry.name)) {
        const std::optional<std::string> suggested = dos_name_for(entry.name);
        add(Level::error, "long_name", {entry.name},
            "a file with " + name_fault(entry.name) + ", so the game cannot find it: rename it" +
                (suggested ? ", to " + shown(*suggested) + " for one" : ""));
      }
      if (archive_ && archive_->find(entry.name))
        add(Level::warning, "shadowed", {entry.name},
            shown(archive_->name) + " holds it too, and the archive's copy is what the game loads");
    }
  }

  // Each needed file that is missing, grouped by role, or that is there
  // but cannot be read, or whose content is wrong.
  void check_needed_files() {
    std::vector<std::string> missing;
    const std::span<const NeededFile> table = needed_files();
    for (std::size_t k = 0; k < table.size(); ++k) {
      const NeededFile& needed = table[k];
      const std::string name = needed_name(needed, name_);
      if (std::optional<Source> source = find(needed, name))
        check_content(needed, *source);
      else
        missing.push_back(name);
      const bool last_of_role = k + 1 == table.size() || table[k + 1].role != needed.role;
      // What a malformed or unreadable archive holds is not known: its
      // finding stands for the members not found.
      if (last_of_role && needed.place == Place::archive_or_folder && archive_trouble_) missing.clear();
      if (last_of_role && !missing.empty()) {
        const std::string where = needed.place == Place::folder ? "missing from the folder"
                                                                : "in neither the folder nor " + shown(archive_name());
        add(needed.missing, "missing", std::move(missing), where + ": " + std::string(needed.role));
        missing.clear();
      }
    }
  }

  // Where the game finds the file: the archive's member first where the
  // game looks there, else the loose file, when it can be read.
  std::optional<Source> find(const NeededFile& needed, const std::string& name) {
    if (needed.place == Place::archive_or_folder && archive_)
      if (const archive::ArchiveEntry* member = archive_->find(name)) return Source{member, nullptr, {}};
    const host::ListedEntry* loose = loose_.find(name);
    if (!loose) return std::nullopt;
    // Opened when it is read, or when only an opening tells what it is (a
    // link); else the listing tells.
    Source source{nullptr, loose, {}};
    std::optional<std::string> why = needed.content != Content::none || loose->kind == Kind::link
                                         ? loose_.open(*loose, source.file)
                                         : LooseFiles::why_unreadable(*loose);
    if (why) {
      unreadable(needed, loose->name, *why);
      return Source{};
    }
    return source;
  }

  void unreadable(const NeededFile& needed, const std::string& name, const std::string& why) {
    add(needed.missing, "unreadable", {name}, std::string(needed.role) + ": " + why);
  }

  void check_content(const NeededFile& needed, Source& source) {
    if (needed.content == Content::none || (!source.member && !source.loose)) return;
    host::InputFile& loose = source.file;
    switch (needed.content) {
      case Content::description:
        read_description(source, loose);
        break;
      case Content::geometry:
        read_geometry(source, loose);
        break;
      case Content::palette:
        check_palette(needed, source, loose);
        break;
      case Content::none:
        break;
    }
  }

  // Its LENGT, read as the records report reads it (a read that fails
  // ends the lines there).
  void read_description(const Source& source, host::InputFile& file) {
    description_ = source.name();
    if (file.size() > kLargestDescription)
      return add(Level::error, "unreadable", {source.name()},
                 host::format("the track's description: %llu bytes, far more than one holds: not read",
                              static_cast<unsigned long long>(file.size())));
    float length = 0;
    const dos::KeyedField keys[] = {{kDescriptionKey, &length}};
    dos::read_keyed_lines(file, keys);
    if (length > 0) {
      length_ = length;
      return;
    }
    std::string what = "no LENGT above 0: the records report leaves the track out: ";
    if (std::optional<std::string> line = key_in_lower_case(file))
      what += "the line " + command_word(*line) +
              " has its key in lower case, and keys are read in capitals only: write LENGT";
    else
      what += "add a line LENGT and the track's length in thousandths of a mile (LENGT 1000 for a mile)";
    add(Level::error, "no_length", {source.name()}, std::move(what));
  }

  // The first line of the description whose key is LENGT in another case.
  static std::optional<std::string> key_in_lower_case(host::InputFile& file) {
    std::string text(file.size(), '\0');
    file.seek(0);
    base::Result<std::size_t> read = file.read(text.data(), text.size());
    if (!read) return std::nullopt;
    text.resize(*read);
    const std::string_view key = kDescriptionKey;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
      const std::string_view line = std::string_view(text).substr(at, end - at);
      if (line.size() >= key.size() && !line.starts_with(key) && folded(line.substr(0, key.size())) == folded(key))
        return std::string(line);
      at = end + 1;
    }
    return std::nullopt;
  }

  void read_geometry(const Source& source, host::InputFile& file) {
    geometry_ = source.name();
    if (source.loose) {
      geometry_miles_ = archive::geometry_file_length(file);
      return;
    }
    const std::size_t place = archive_->place_of(*source.member);
    geometry_miles_ = 0;
    for (const archive::MemberLength& length : geometry_lengths())
      if (length.entry == place) geometry_miles_ = length.miles;
  }

  void check_palette(const NeededFile& needed, const Source& source, host::InputFile& file) {
    std::optional<archive::MemberBytes> member;
    if (source.member) member.emplace(archive_->file, archive_->file.size(), *source.member);
    base::ByteSource& picture = member ? static_cast<base::ByteSource&>(*member) : file;
    base::Found<std::string> flaw = dos::palette_flaw(picture, member ? member->size() : file.size());
    if (flaw.failed()) return unreadable(needed, source.name(), "cannot be read: " + shown_path(flaw.error().message()));
    if (!flaw.found()) return;
    const std::string copy = source.member ? "in " + shown(archive_->name) : std::string("the loose file");
    add(Level::error, "palette", {source.name()},
        copy + ": " + *flaw +
            "; the game needs a 256-colour PCX with its palette at the end: save it as one");
  }

  // Each geometry member's own length, from one walk of the archive.
  const std::vector<archive::MemberLength>& geometry_lengths() {
    if (!geometry_lengths_) geometry_lengths_ = archive::geometry_member_lengths(archive_->file);
    return *geometry_lengths_;
  }

  // Several geometry members, which Lapledger adds up, or one that is not
  // the track's own.
  void check_geometry_members() {
    if (!archive_) return;
    std::vector<std::size_t> kept;  // the geometry members unpacking keeps, in directory order
    for (std::size_t k = 0; k < archive_->survey.entries.size(); ++k) {
      const archive::ArchiveEntry& entry = archive_->survey.entries[k];
      if (archive::is_track_geometry_name(entry.name) && archive_->find(entry.name) == &entry) kept.push_back(k);
    }
    const std::string own = folded(name_ + ".trk");
    if (kept.size() == 1 && folded(archive_->survey.entries[kept[0]].name) != own)
      add(Level::warning, "geometry_name", {archive_->survey.entries[kept[0]].name},
          "a geometry member not named after the track, which the game does not load");
    if (kept.size() < 2) return;
    std::vector<std::string> names;
    std::string each;
    for (const std::size_t k : kept) {
      float miles = 0;
      for (const archive::MemberLength& length : geometry_lengths())
        if (length.entry == k) miles = length.miles;
      names.push_back(archive_->survey.entries[k].name);
      each += (each.empty() ? "" : ", ") + shown(names.back()) + " " + thousandths(miles);
    }
    add(Level::warning, "geometry_count", std::move(names),
        host::format("%zu geometry members in ", kept.size()) + shown(archive_->name) +
            ", which Lapledger adds up: " + each + " thousandths of a mile");
  }

  void check_length() {
    if (!length_ || !geometry_miles_) return;
    const double geometry = double(*geometry_miles_) * kThousandthsPerMile;
    if (std::fabs(geometry - double(*length_)) <= kLengthTolerance * double(*length_)) return;
    add(Level::warning, "length", {description_, geometry_}, length_advice(double(*length_), geometry));
  }

  const host::WorkFolder& folder_;
  std::string track_;
  std::string name_;  // the name the track's files carry: the folder's, or the one other name they all carry
  LooseFiles loose_;
  bool misnamed_archive_ = false;
  bool archive_trouble_ = false;  // the archive is there but malformed or unreadable
  std::optional<TrackArchive> archive_;
  std::vector<Finding> findings_;
  std::string description_;
  std::string geometry_;
  std::optional<float> length_;
  std::optional<float> geometry_miles_;
  std::optional<std::vector<archive::MemberLength>> geometry_lengths_;
};

}  // namespace

std::vector<Finding> examine_track(const host::WorkFolder& folder, const std::string& track,
                                   std::vector<host::ListedEntry> entries) {
  return TrackExamination(folder, track, std::move(entries)).run();
}

bool holds_track_folders(const std::vector<host::ListedEntry>& entries, const std::string& name) {
  bool folders = false;
  for (const host::ListedEntry& entry : entries) {
    if (is_file(entry) && (extension_of(entry.name) == "txt" || extension_of(entry.name) == "dat")) return false;
    folders |= entry.kind == Kind::folder && folded(entry.name) != folded(name);
  }
  return folders;
}

Finding stray_file(const std::string& name) {
  return {Level::error,
          "stray",
          {name},
          "not a track folder: the game takes every entry of TRACKS for a track, and stops at this one: move it out"};
}

Finding folder_of_tracks(const std::string& name) {
  return {Level::warning,
          "tracks_folder",
          {name},
          "a folder of track folders, not a track: each is checked as the game's TRACKS would hold it; the game reads "
          "tracks from TRACKS alone: copy them there"};
}

}  // namespace trackarc
