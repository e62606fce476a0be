// What the install tests share: downloads made here with libarchive's own
// writer (zip, tar and its compressions, 7z), the track kit's files to
// put in them, and a scratch game folder with an empty TRACKS.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "trackarc_fixtures.h"

namespace trackarc_install_test {

namespace fs = std::filesystem;
using trackarc_test::ScratchDir;

enum class Packing { zip, tar, tar_gz, tar_xz, seven_zip };

// An entry of a download: a file with its bytes, or what `kind` says.
struct Item {
  enum class Kind { file, folder, symlink, hardlink, fifo, device };
  Item(std::string path, std::string bytes = "", Kind kind = Kind::file, std::string target = "")
      : path(std::move(path)), bytes(std::move(bytes)), kind(kind), target(std::move(target)) {}
  std::string path;
  std::string bytes;
  Kind kind;
  std::string target;  // of a link
};

inline void set_format(struct archive* writer, Packing packing) {
  switch (packing) {
    case Packing::zip:
      archive_write_set_format_zip(writer);
      archive_write_zip_set_compression_deflate(writer);
      return;
    case Packing::seven_zip: archive_write_set_format_7zip(writer); return;
    case Packing::tar: archive_write_set_format_pax_restricted(writer); return;
    case Packing::tar_gz:
      archive_write_set_format_pax_restricted(writer);
      archive_write_add_filter_gzip(writer);
      return;
    case Packing::tar_xz:
      archive_write_set_format_pax_restricted(writer);
      archive_write_add_filter_xz(writer);
      return;
  }
}

inline mode_t type_of(Item::Kind kind) {
  switch (kind) {
    case Item::Kind::folder: return AE_IFDIR;
    case Item::Kind::symlink: return AE_IFLNK;
    case Item::Kind::fifo: return AE_IFIFO;
    case Item::Kind::device: return AE_IFCHR;
    default: return AE_IFREG;
  }
}

// The download `file`, its entries in their order.
inline void write_download(const fs::path& file, Packing packing, const std::vector<Item>& items) {
  struct archive* writer = archive_write_new();
  set_format(writer, packing);
  ASSERT_EQ(archive_write_open_filename(writer, file.string().c_str()), ARCHIVE_OK) << archive_error_string(writer);
  for (const Item& item : items) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.path.c_str());
    archive_entry_set_filetype(entry, type_of(item.kind));
    archive_entry_set_perm(entry, item.kind == Item::Kind::folder ? 0755 : 0644);
    archive_entry_set_mtime(entry, 1700000000, 0);
    if (item.kind == Item::Kind::symlink) archive_entry_set_symlink(entry, item.target.c_str());
    if (item.kind == Item::Kind::hardlink) archive_entry_set_hardlink(entry, item.target.c_str());
    if (item.kind == Item::Kind::device) archive_entry_set_rdev(entry, makedev(1, 5));
    if (item.kind == Item::Kind::file) archive_entry_set_size(entry, la_int64_t(item.bytes.size()));
    EXPECT_GE(archive_write_header(writer, entry), ARCHIVE_WARN) << item.path << ": " << archive_error_string(writer);
    if (!item.bytes.empty()) {
      EXPECT_EQ(archive_write_data(writer, item.bytes.data(), item.bytes.size()), la_ssize_t(item.bytes.size()));
    }
    archive_entry_free(entry);
  }
  EXPECT_EQ(archive_write_close(writer), ARCHIVE_OK) << archive_error_string(writer);
  archive_write_free(writer);
}

using Files = std::map<std::string, std::string>;

// The track kit's complete track OVAL: each file's name and bytes.
inline Files kit_oval() { return trackarc_test::snapshot(fs::path(TRACK_KIT) / "TRACKS" / "OVAL"); }

// The same with one file's bytes changed, or without the file for none.
inline Files kit_oval_with(const std::string& name, const std::optional<std::string>& bytes) {
  Files files = kit_oval();
  if (bytes) files[name] = *bytes;
  else files.erase(name);
  return files;
}

// The files as entries below the prefix ("TRACKS/OVAL/", "" for the top).
inline std::vector<Item> items_of(const std::string& prefix, const Files& files) {
  std::vector<Item> items;
  for (const auto& [name, bytes] : files) items.push_back({prefix + name, bytes});
  return items;
}

inline std::vector<Item> operator+(std::vector<Item> a, const std::vector<Item>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A scratch folder with a game folder GAME holding an empty TRACKS.
struct Game {
  ScratchDir dir;
  Game() { fs::create_directories(dir / "GAME" / "TRACKS"); }
  trackarc_test::RunResult install(const trackarc_test::Words& words) const {
    trackarc_test::Words args{"install", "-C", "GAME"};
    args.insert(args.end(), words.begin(), words.end());
    return trackarc_test::trackarc(dir, args);
  }
  // A track installed as a player unzipped it.
  void put_track(const std::string& name, const Files& files) const {
    for (const auto& [file, bytes] : files) dir.write("GAME/TRACKS/" + name + "/" + file, bytes);
  }
  Files track(const std::string& name) const { return trackarc_test::snapshot(dir / "GAME" / "TRACKS" / name); }
  std::vector<std::string> names(const std::string& folder = "GAME") const { return dir.names(folder); }
};

// What install prints for a track that the doctor passes and that goes in.
inline std::string installed(const std::string& track, const std::string& download, const std::string& from) {
  const std::string place = trackarc_test::shown("GAME/TRACKS/" + track);
  return place + ": 0 errors, 0 warnings\n" + place + ": installed from " + trackarc_test::shown(download) +
         (from.empty() ? "" : ": " + from) + "\n";
}

}  // namespace trackarc_install_test
