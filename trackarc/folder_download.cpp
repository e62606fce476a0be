/*
 * Walks a folder tree depth first, one entry per next(), behind the Download interface. The walk
 * is an explicit stack: enter() lists a folder and pushes it, and next() takes the top listing's
 * next name after popping those used up. For a regular file next() also opens it, and read()
 * serves its bytes until the following next() resets it.
 */
#include "trackarc/folder_download.h"

#include <optional>
#include <vector>

#include "host/files.h"

namespace trackarc {

namespace {

class FolderDownload final : public Download {
 public:
  base::Status enter(const host::WorkFolder& folder, std::string prefix) {
    base::Result<std::vector<host::ListedEntry>> entries = folder.sorted_entries();
    if (!entries) return entries.error().within(folder.path());
    pending_.push_back({folder, std::move(prefix), std::move(entries.value())});
    return {};
  }

  base::Found<DownloadEntry> next() override {
    file_.reset();
    while (!pending_.empty() && pending_.back().next == pending_.back().entries.size()) pending_.pop_back();
    if (pending_.empty()) return base::absent;
    Pending& top = pending_.back();
    const host::ListedEntry entry = top.entries[top.next++];
    const std::string path = top.prefix + entry.name;
    // Entry, path and folder are copies because enter() may grow pending_, which would leave top
    // dangling.
    const host::WorkFolder folder = top.folder;
    switch (entry.kind) {
      case host::Kind::folder: {
        base::Result<host::WorkFolder> inner = folder.open_folder_exactly(entry.name);
        if (!inner) return inner.error().within(folder.shown(entry.name));
        // Entered before its own entry is returned, so the following call gives its first child;
        // the children of a/b get the prefix a/b/.
        if (base::Status entered = enter(*inner, path + "/"); !entered) return entered.error();
        return DownloadEntry{path, EntryKind::folder};
      }
      case host::Kind::regular: {
        file_.emplace();
        if (base::Status opened = file_->open_listed_in(folder, entry.name, host::Links::dont_follow); !opened)
          return opened.error().within(folder.shown(entry.name));
        return DownloadEntry{path, EntryKind::file};
      }
      case host::Kind::link: return DownloadEntry{path, EntryKind::link};
      default: return DownloadEntry{path, EntryKind::other};
    }
  }

  base::Result<std::size_t> read(void* buffer, std::size_t n) override {
    // Nothing is open on a folder, link or special file, so it reads as empty.
    if (!file_) return std::size_t{0};
    return file_->read(buffer, n);
  }

 private:
  struct Pending {
    host::WorkFolder folder;
    std::string prefix;
    std::vector<host::ListedEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Pending> pending_;    // the folders being read, the innermost last
  std::optional<host::InputFile> file_;  // the current entry's, when a file
};

}  // namespace

base::Result<std::unique_ptr<Download>> open_folder_download(const host::WorkFolder& folder) {
  auto download = std::make_unique<FolderDownload>();
  // The empty prefix makes paths relative to this folder, which itself yields no entry.
  if (base::Status entered = download->enter(folder, ""); !entered) return entered.error();
  return std::unique_ptr<Download>(std::move(download));
}

}  // namespace trackarc
