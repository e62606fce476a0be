// trackarc install and uninstall: the tracks a download holds put into the
// game's TRACKS, each unpacked first into a private folder of the game
// folder, judged by the doctor there, and moved into TRACKS in one rename
// once complete; an old version, and an uninstalled track, moved whole
// into TRACKS.OLD, nothing deleted.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/names.h"
#include "archive/track_rename.h"
#include "dos/names.h"
#include "host/console.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/interruption.h"
#include "host/path.h"
#include "trackarc/commands.h"
#include "trackarc/download.h"
#include "trackarc/folder_download.h"
#include "trackarc/new_archive.h"
#include "trackarc/program.h"
#include "trackarc/track_doctor.h"
#include "trackarc/track_finder.h"

namespace trackarc {

namespace {

constexpr std::uint64_t kDefaultMostUnpacked = std::uint64_t{1} << 30;
// No track packs better than this, bytes unpacked per byte of the
// download; a small download may unpack to kSmallestBound however well it
// packs.
constexpr std::uint64_t kMostExpansion = 1000;
constexpr std::uint64_t kSmallestBound = std::uint64_t{1} << 20;
// How many numbered names are tried: the old versions of one track in
// TRACKS.OLD (<name>.<n>), the private folders of one game folder.
constexpr int kMostNumbered = 9999;
constexpr const char* kOldTracks = "TRACKS.OLD";

struct InstallOptions {
  bool force = false;
  bool update = false;
  bool list = false;
  std::optional<std::string> as;
  std::uint64_t most_unpacked = kDefaultMostUnpacked;
};

// The game folder, and its TRACKS.
struct Game {
  host::WorkFolder folder;
  host::WorkFolder tracks;
};

base::Result<Game> open_game(const cli::CommandLine& line) {
  const auto chosen = line.options.find("-C");
  const std::string path = chosen == line.options.end() ? "" : chosen->second;
  base::Result<host::WorkFolder> folder = host::WorkFolder::open(path);
  if (!folder) return folder.error().within(path.empty() ? "." : host::host_path(path));
  base::Result<host::WorkFolder> tracks = folder->open_folder("TRACKS");
  if (!tracks)
    return base::Error{folder->shown("TRACKS"), "no such folder: -C names the game's folder, which holds TRACKS",
                       base::Failure::missing};
  return Game{std::move(folder.value()), std::move(tracks.value())};
}

// A number of bytes, with K, M or G after it for KiB, MiB or GiB.
std::optional<std::uint64_t> byte_count(const std::string& words) {
  std::uint64_t count = 0;
  std::size_t k = 0;
  for (; k < words.size() && words[k] >= '0' && words[k] <= '9'; ++k) {
    if (count > (UINT64_MAX - 9) / 10) return std::nullopt;
    count = count * 10 + std::uint64_t(words[k] - '0');
  }
  if (k == 0) return std::nullopt;
  const std::string unit = dos::to_upper_ascii(words.substr(k));
  const int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
  if (shift < 0 || count > (UINT64_MAX >> shift)) return std::nullopt;
  return count << shift;
}

// The bytes a download may unpack to, counted as they arrive: the
// headers that tell an entry's size can lie.
class UnpackBound {
 public:
  UnpackBound(std::string shown, std::uint64_t most, std::optional<std::uint64_t> packed_size)
      : shown_(std::move(shown)), most_(most) {
    const std::uint64_t by_size = packed_size ? std::max(*packed_size * kMostExpansion, kSmallestBound) : UINT64_MAX;
    by_ratio_ = by_size < most_;
    most_ = std::min(most_, by_size);
  }
  base::Status take(std::size_t n) {
    unpacked_ += n;
    if (unpacked_ <= most_) return {};
    return base::Error{shown_,
                       by_ratio_ ? host::format("it unpacks to more than %llu times its size, which no track needs; "
                                                "nothing installed",
                                                static_cast<unsigned long long>(kMostExpansion))
                                 : host::format("it unpacks to more than %llu bytes (--max-size); nothing installed",
                                                static_cast<unsigned long long>(most_)),
                       base::Failure::too_large};
  }
  void start_again() { unpacked_ = 0; }

 private:
  std::string shown_;
  std::uint64_t most_;
  bool by_ratio_ = false;
  std::uint64_t unpacked_ = 0;
};

// The current entry's bytes, each block counted and handed on.
base::Status read_entry(Download& download, UnpackBound& bound, const std::function<base::Status(std::string_view)>& take) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    if (host::interrupted()) return host::interruption_error();
    base::Result<std::size_t> got = download.read(buffer.data(), buffer.size());
    if (!got) return got.error();
    if (*got == 0) return {};
    if (base::Status within = bound.take(*got); !within) return within;
    if (base::Status taken = take({buffer.data(), *got}); !taken) return taken;
  }
}

// A download named on the command line, which can be read from the start
// again: an archive file, or a folder.
class DownloadSource {
 public:
  static base::Result<DownloadSource> open(const std::string& dos_path) {
    if (dos_path == kStandardStream)
      return base::Error{"standard input", "a download is read twice; name its file", base::Failure::cannot_open};
    base::Result<host::Location> where = host::locate(dos_path);
    if (!where) return where.error().within(host::host_path(dos_path));
    base::Result<host::FileStatus> status = where->status(host::Links::follow);
    if (!status) return status.error().within(where->shown);
    if (status->kind == host::Kind::folder) {
      base::Result<host::WorkFolder> folder = where->folder.open_folder_exactly(where->name);
      if (!folder) return folder.error().within(where->shown);
      folder->set_path(where->shown);
      return DownloadSource(dos_path, where->shown, std::move(folder.value()));
    }
    return DownloadSource(dos_path, where->shown, std::nullopt);
  }

  const std::string& shown() const { return shown_; }
  // The size of the archive file; none for a folder.
  std::optional<std::uint64_t> packed_size() const { return packed_size_; }

  // The download read from its start.
  base::Result<std::unique_ptr<Download>> read() {
    if (folder_) return open_folder_download(*folder_);
    base::Result<OpenedArchive> opened = open_archive(dos_path_);
    if (!opened) return opened.error();
    packed_size_ = opened->size;
    return open_archive_download(std::move(opened->bytes), opened->size, shown_);
  }

 private:
  DownloadSource(std::string dos_path, std::string shown, std::optional<host::WorkFolder> folder)
      : dos_path_(std::move(dos_path)), shown_(std::move(shown)), folder_(std::move(folder)) {}

  std::string dos_path_;
  std::string shown_;
  std::optional<host::WorkFolder> folder_;
  std::optional<std::uint64_t> packed_size_;
};

// Every entry of the download, each file read through to its end and
// each *.TXT file's first bytes looked at for a description. What is
// kept of each entry is bounded, and so is their number: a download of a
// few tracks has tens of entries, not a hundred thousand.
constexpr std::size_t kMostEntries = 100000;
constexpr std::size_t kLongestPath = 4096;

base::Result<std::vector<FoundEntry>> survey(Download& download, UnpackBound& bound, const std::string& shown) {
  std::vector<FoundEntry> entries;
  for (;;) {
    if (host::interrupted()) return host::interruption_error();
    base::Found<DownloadEntry> next = download.next();
    if (next.failed()) return next.error();
    if (next.absent()) return entries;
    if (entries.size() == kMostEntries)
      return base::Error{shown, host::format("it holds more than %zu entries, which no track needs; nothing installed", kMostEntries),
                         base::Failure::too_large};
    if (next->path.size() > kLongestPath)
      return base::Error{shown, host::format("an entry's name is longer than %zu bytes, which no track needs; nothing installed",
                                             kLongestPath),
                         base::Failure::too_large};
    FoundEntry found{next->path, next->kind, false};
    if (found.kind == EntryKind::file) {
      const bool text = dos::to_lower_ascii(found.path).ends_with(".txt");
      std::string kept;
      base::Status read = read_entry(download, bound, [&](std::string_view block) {
        if (text && kept.size() < kDescriptionBytes) kept.append(block.substr(0, kDescriptionBytes - kept.size()));
        return base::Status();
      });
      if (!read) return read.error();
      found.description = text && describes_a_track(kept);
    }
    entries.push_back(std::move(found));
  }
}

bool is_records_file(const std::string& name) {
  const std::string folded = dos::to_lower_ascii(name);
  return folded == "records.txt" || folded == "records.000";
}

// One track of the download on its way into TRACKS.
struct Arrival {
  FoundTrack found;
  std::string name;                       // the name it is installed under
  std::optional<std::string> installed;   // the spelling of the version in TRACKS, if any
  std::optional<host::TemporaryFolder> staging;
  std::map<std::size_t, std::string> files;  // entry to the file's name in the staging folder
};

base::Found<host::TemporaryFolder> make_staging(const host::WorkFolder& game) {
  for (int k = 1; k <= kMostNumbered; ++k) {
    base::Found<host::TemporaryFolder> made = host::TemporaryFolder::make(game, host::format(".trackarc-install.%d", k),
                                                                     host::platform::FolderAccess::as_any_new_folder);
    if (!made.absent()) return made;
  }
  return base::Error{game.shown(".trackarc-install.*"), "every name is taken; remove the old ones"};
}

// The file copied into the staging folder under its own name, complete
// or not at all.
base::Status write_file(const host::WorkFolder& folder, const std::string& name,
                        const std::function<base::Status(host::ReplacementFile&)>& fill) {
  host::ReplacementFile out;
  const std::string shown = folder.shown(name);
  if (base::Status begun = out.begin_new(folder, name); !begun) return begun.error().within(shown);
  if (base::Status filled = fill(out); !filled) return out.has_failed() ? filled.error().within(shown) : filled;
  if (base::Status committed = out.commit(); !committed) return committed.error().within(shown);
  folder.note_created(name);
  return {};
}

// The player's records of the installed version, copied beside the new one.
base::Status keep_records(const Game& game, Arrival& arrival) {
  base::Result<host::WorkFolder> old = game.tracks.open_folder_exactly(*arrival.installed);
  if (!old) return old.error().within(game.tracks.shown(*arrival.installed));
  base::Result<std::vector<host::ListedEntry>> entries = old->sorted_entries();
  if (!entries) return entries.error().within(old->path());
  for (const host::ListedEntry& entry : *entries) {
    if (entry.kind != host::Kind::regular || !is_records_file(entry.name)) continue;
    host::InputFile records;
    if (base::Status opened = records.open_exactly_in(*old, entry.name); !opened)
      return opened.error().within(old->shown(entry.name));
    base::Status copied = write_file(*arrival.staging, entry.name, [&](host::ReplacementFile& out) {
      base::Result<std::uint64_t> n = out.copy_from(records, records.size());
      return n ? base::Status() : base::Status(n.error());
    });
    if (!copied) return copied;
  }
  return {};
}

// The track's archive <new>.DAT, its members named after the track renamed
// as arcsplice's renaming merge renames them.
base::Status rename_archive_members(host::WorkFolder& staging, const std::string& archive, const archive::TrackRename& rename) {
  base::Result<host::Location> where = host::locate_in(staging, archive, staging.shown(archive));
  if (!where) return where.error();
  base::Result<host::Rewrite> rewrite = host::open_for_rewrite(std::move(where.value()));
  if (!rewrite) return rewrite.error();
  NewArchive result(LeftOut::untold);
  if (base::Status taken = result.take_members_of(rewrite->file(), staging.shown(archive)); !taken) return taken;
  std::vector<std::string> names;
  for (const NewMember& member : result.members())
    names.push_back(dos::to_upper_ascii(rename.output_name(dos::to_lower_ascii(member.name))));
  result.rename(std::move(names));
  base::Result<host::WriteTarget> target = rewrite->target();
  if (!target) return target.error();
  return result.write(std::move(target.value()));
}

// Moves the track `name` of TRACKS, whole, to TRACKS.OLD/<name>.<n>, n the
// first number free; the new place as messages show it.
base::Result<std::string> retire(const Game& game, const std::string& name) {
  base::Result<host::WorkFolder> old = game.folder.open_or_make_folder(kOldTracks);
  if (!old) return old.error().within(game.folder.shown(kOldTracks));
  for (int n = 1; n <= kMostNumbered; ++n) {
    const std::string place = host::format("%s.%d", name.c_str(), n);
    base::Found<> moved = host::move_to_free_name(game.tracks, name, *old, place);
    if (moved.failed()) return moved.error().within("cannot move " + game.tracks.shown(name) + " to " + old->shown(place));
    if (moved.found()) return old->shown(place);
  }
  return base::Error{old->shown(name + ".*"), "every name is taken"};
}

class Installation {
 public:
  Installation(const Game& game, const InstallOptions& options) : game_(game), options_(options) {}

  int install(const std::string& dos_path) {
    base::Result<DownloadSource> source = DownloadSource::open(dos_path);
    if (!source) return cannot_run(source.error());
    shown_ = source->shown();
    base::Result<std::unique_ptr<Download>> first = source->read();
    if (!first) return unreadable(first.error());
    UnpackBound bound(shown_, options_.most_unpacked, source->packed_size());
    base::Result<std::vector<FoundEntry>> entries = survey(**first, bound, shown_);
    first.value().reset();
    if (!entries) return unreadable(entries.error());
    TracksFound found = find_tracks(*entries);
    for (const LeftOutEntry& left : found.left_out) tell(shown_ + ": left out: " + shown(left.path) + ": " + left.why);
    if (found.tracks.empty()) {
      tell(shown_ + ": no track found: a track is a folder holding <its name>.TXT with a LENGT line");
      return kProblems;
    }
    if (options_.as && found.tracks.size() > 1) {
      tell(shown_ + ": --as names one track, and the download holds " + std::to_string(found.tracks.size()));
      return kCannotRun;
    }
    int status = kDone;
    std::vector<Arrival> arrivals;
    for (FoundTrack& track : found.tracks) {
      base::Result<Arrival> arrival = arrive(std::move(track));
      if (!arrival) {
        status = std::max(status, failed(arrival.error()));
        continue;
      }
      arrivals.push_back(std::move(arrival.value()));
    }
    if (arrivals.empty()) return status;
    bound.start_again();
    if (base::Status unpacked = unpack(*source, bound, *entries, arrivals); !unpacked) return failed(unpacked.error());
    for (Arrival& arrival : arrivals) status = std::max(status, settle(arrival));
    return status;
  }

 private:
  // A download that cannot be read through is told (status 2); one
  // refused for its size, 1.
  static int unreadable(const base::Error& why) {
    tell(why.message());
    return why.is(base::Failure::too_large) ? kProblems : kCannotRun;
  }

  // The track's name and place, refused when TRACKS has the name and
  // neither --update nor --as is given.
  base::Result<Arrival> arrive(FoundTrack track) {
    Arrival arrival{std::move(track), "", std::nullopt, std::nullopt, {}};
    arrival.name = options_.as ? dos::to_upper_ascii(*options_.as) : arrival.found.name;
    base::Result<host::WorkFolder::Entry> there = game_.tracks.look_up(arrival.name);
    if (!there) return there.error().within(game_.tracks.shown(arrival.name));
    if (there->status.kind != host::Kind::missing) {
      if (!options_.update)
        return base::Error{game_.tracks.shown(there->name),
                           "a track of that name is installed; not replaced (--update replaces it, --as NEW installs "
                           "it beside it)"};
      if (there->status.kind != host::Kind::folder)
        return base::Error{game_.tracks.shown(there->name), "not a track folder; not replaced"};
      arrival.installed = there->name;
    }
    base::Found<host::TemporaryFolder> staging = make_staging(game_.folder);
    if (!staging.found()) return staging.error();
    arrival.staging.emplace(std::move(staging.value()));
    const archive::TrackRename rename(arrival.found.name, arrival.name);
    for (const TrackFile& file : arrival.found.files) {
      if (arrival.installed && is_records_file(file.name)) {
        const std::string& folder = arrival.found.folder;
        tell(shown_ + ": left out: " + shown(folder.empty() ? file.name : folder + "/" + file.name) +
             ": the player's own records are kept");
        continue;
      }
      const std::string lowered = dos::to_lower_ascii(file.name);
      arrival.files[file.entry] =
          rename.renames(lowered) ? dos::to_upper_ascii(rename.output_name(lowered)) : file.name;
    }
    return arrival;
  }

  // The download read again, each track's files written into its
  // staging folder; the entries must be those read the first time.
  base::Status unpack(DownloadSource& source, UnpackBound& bound, const std::vector<FoundEntry>& entries,
                      std::vector<Arrival>& arrivals) {
    base::Result<std::unique_ptr<Download>> again = source.read();
    if (!again) return again.error();
    Download& download = **again;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (host::interrupted()) return host::interruption_error();
      base::Found<DownloadEntry> next = download.next();
      if (next.failed()) return next.error();
      if (next.absent() || next->path != entries[k].path)
        return base::Error{shown_, "it changed while it was read; nothing installed"};
      for (Arrival& arrival : arrivals) {
        const auto file = arrival.files.find(k);
        if (file == arrival.files.end()) continue;
        base::Status written = write_file(*arrival.staging, file->second, [&](host::ReplacementFile& out) {
          return read_entry(download, bound, [&](std::string_view block) { return out.write(block.data(), block.size()); });
        });
        if (!written) return written;
      }
    }
    return {};
  }

  // The track judged where it was unpacked, then moved into TRACKS, or
  // refused and removed.
  int settle(Arrival& arrival) {
    host::TemporaryFolder& staging = *arrival.staging;
    const std::string place = game_.tracks.shown(arrival.installed.value_or(arrival.name));
    const std::string from = shown_ + (arrival.found.folder.empty() ? "" : ": " + shown(arrival.found.folder));
    if (arrival.name != arrival.found.name) {
      const archive::TrackRename rename(arrival.found.name, arrival.name);
      const std::string archive = arrival.name + ".DAT";
      if (base::Found<std::string> spelled = staging.find(archive); spelled.found())
        if (base::Status renamed = rename_archive_members(staging, *spelled, rename); !renamed)
          return failed(renamed.error());
    }
    if (arrival.installed)
      if (base::Status kept = keep_records(game_, arrival); !kept) return failed(kept.error());
    base::Result<std::vector<host::ListedEntry>> entries = staging.sorted_entries();
    if (!entries) return failed(entries.error().within(staging.path()));
    const std::vector<Finding> findings = examine_track(staging, arrival.name, std::move(entries.value()));
    print_findings(place, findings);
    const bool errors = std::ranges::any_of(findings, [](const Finding& f) { return f.level == Level::error; });
    const bool refused = errors && !options_.force;
    if (options_.list) {
      host::print("%s: would be %s from %s\n", shown_path(place).c_str(),
                  refused ? "refused" : arrival.installed ? "updated" : "installed", shown_path(from).c_str());
      return refused ? kProblems : kDone;
    }
    if (refused) {
      tell(place + ": not installed: the game would not load it (--force installs it all the same)");
      return kProblems;
    }
    std::string retired;
    if (arrival.installed) {
      base::Result<std::string> moved = retire(game_, *arrival.installed);
      if (!moved) return failed(moved.error());
      retired = *moved;
    }
    base::Found<> moved = staging.move_to_free_name(game_.tracks, arrival.installed.value_or(arrival.name));
    if (!moved.found()) {
      const base::Error why = moved.failed() ? moved.error().within("cannot move the track into " + place)
                                             : base::Error{place, "it was taken meanwhile; not installed"};
      if (!retired.empty()) put_back(retired, *arrival.installed);
      return failed(why);
    }
    if (retired.empty())
      host::print("%s: installed from %s\n", shown_path(place).c_str(), shown_path(from).c_str());
    else
      host::print("%s: updated from %s; the old version is %s\n", shown_path(place).c_str(), shown_path(from).c_str(),
                  shown_path(retired).c_str());
    return kDone;
  }

  // The old version back in TRACKS, when the new one could not take its place.
  void put_back(const std::string& retired, const std::string& name) {
    base::Result<host::WorkFolder> old = game_.folder.open_folder(kOldTracks);
    if (old) (void)host::move_to_free_name(*old, host::split_last(retired).name, game_.tracks, name);
  }

  const Game& game_;
  const InstallOptions& options_;
  std::string shown_;  // the download
};

}  // namespace

int run_install(const cli::CommandLine& line) {
  InstallOptions options;
  options.force = line.has("--force");
  options.update = line.has("--update");
  options.list = line.has("--list");
  if (const auto as = line.options.find("--as"); as != line.options.end()) {
    const std::string& name = as->second;
    if (!archive::check_member_name(name) || name.size() > 8 || name.find('.') != std::string::npos) {
      tell("--as '" + as->second + "': a track name, 8 letters at most, that can be a DOS folder's");
      return kCannotRun;
    }
    options.as = as->second;
  }
  if (const auto most = line.options.find("--max-size"); most != line.options.end()) {
    const std::optional<std::uint64_t> bytes = byte_count(most->second);
    if (!bytes) {
      tell("--max-size '" + most->second + "': a number of bytes, with K, M or G after it for KiB, MiB or GiB");
      return kCannotRun;
    }
    options.most_unpacked = *bytes;
  }
  base::Result<Game> game = open_game(line);
  if (!game) return cannot_run(game.error());
  int worst = kDone;
  {
    Installation installation(*game, options);
    for (const std::string& download : line.words) {
      worst = std::max(worst, installation.install(download));
      if (host::interrupted()) break;
    }
  }
  host::end_if_interrupted();
  return finish_output(worst);
}

int run_uninstall(const cli::CommandLine& line) {
  base::Result<Game> game = open_game(line);
  if (!game) return cannot_run(game.error());
  int worst = kDone;
  for (const std::string& name : line.words) {
    // A name that could be no folder of TRACKS is not looked up.
    const bool a_name = bool(archive::check_member_name(name));
    base::Result<host::WorkFolder::Entry> there = a_name ? game->tracks.look_up(name) : base::Error{};
    if (!there || there->status.kind != host::Kind::folder) {
      tell(game->tracks.shown(name) + ": no track of that name; nothing moved");
      worst = std::max(worst, kProblems);
      continue;
    }
    base::Result<std::string> moved = retire(*game, there->name);
    if (!moved) {
      worst = std::max(worst, failed(moved.error()));
      continue;
    }
    host::print("%s: moved to %s\n", shown_path(game->tracks.shown(there->name)).c_str(), shown_path(*moved).c_str());
  }
  return finish_output(worst);
}

}  // namespace trackarc
