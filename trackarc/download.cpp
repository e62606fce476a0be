// The one file that reads archives through libarchive: its readers of
// every format and of each compression it reads itself, fed through the
// project's own file reading, never its writers to disk.
#include "trackarc/download.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace trackarc {

namespace {

// The compressions the library may read a download through. Where it
// lacks its own code for one (xz or 7z's LZMA in a build without them,
// lrzip and grzip always), it would run an outside program of that name,
// found on the PATH, and a download would choose what runs: a compression
// is taken only where the library reads it itself, which its support
// call tells by succeeding without a warning.
using FilterSupport = int (*)(struct archive*);
constexpr FilterSupport kFilters[] = {
    archive_read_support_filter_bzip2, archive_read_support_filter_compress, archive_read_support_filter_grzip,
    archive_read_support_filter_gzip,  archive_read_support_filter_lrzip,    archive_read_support_filter_lz4,
    archive_read_support_filter_lzip,  archive_read_support_filter_lzma,     archive_read_support_filter_lzop,
    archive_read_support_filter_rpm,   archive_read_support_filter_uu,       archive_read_support_filter_xz,
    archive_read_support_filter_zstd};

bool read_inside_the_library(FilterSupport support) {
  struct archive* probe = archive_read_new();
  if (!probe) return false;
  const bool inside = support(probe) == ARCHIVE_OK;
  archive_read_free(probe);
  return inside;
}

class ArchiveDownload final : public Download {
 public:
  ArchiveDownload(std::unique_ptr<base::ByteSource> bytes, std::uint64_t size, std::string shown)
      : bytes_(std::move(bytes)), size_(size), shown_(std::move(shown)), buffer_(kBufferSize) {}
  ~ArchiveDownload() override {
    if (reader_) archive_read_free(reader_);
  }
  ArchiveDownload(const ArchiveDownload&) = delete;
  ArchiveDownload& operator=(const ArchiveDownload&) = delete;

  base::Status open() {
    reader_ = archive_read_new();
    if (!reader_) return base::Error{shown_, "out of memory"};
    archive_read_support_format_all(reader_);
    for (FilterSupport support : kFilters)
      if (read_inside_the_library(support)) support(reader_);
    archive_read_set_callback_data(reader_, this);
    archive_read_set_read_callback(reader_, &ArchiveDownload::read_callback);
    archive_read_set_seek_callback(reader_, &ArchiveDownload::seek_callback);
    archive_read_set_skip_callback(reader_, &ArchiveDownload::skip_callback);
    if (archive_read_open1(reader_) != ARCHIVE_OK) return failure();
    return {};
  }

  base::Found<DownloadEntry> next() override {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader_, &entry);
    if (status == ARCHIVE_EOF) return base::absent;
    if (status < ARCHIVE_WARN) return failure();
    const char* path = archive_entry_pathname_utf8(entry);
    if (!path) path = archive_entry_pathname(entry);
    return DownloadEntry{path ? path : "", kind_of(entry)};
  }

  base::Result<std::size_t> read(void* buffer, std::size_t n) override {
    const la_ssize_t got = archive_read_data(reader_, buffer, n);
    if (got < 0) return failure();
    return static_cast<std::size_t>(got);
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  static EntryKind kind_of(archive_entry* entry) {
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry)) return EntryKind::link;
    switch (archive_entry_filetype(entry)) {
      case AE_IFREG: return EntryKind::file;
      case AE_IFDIR: return EntryKind::folder;
      case AE_IFLNK: return EntryKind::link;
      default: return EntryKind::other;
    }
  }

  // The failure of our own reading when there was one, else the library's words.
  base::Error failure() {
    if (read_failure_) return *read_failure_;
    const char* why = archive_error_string(reader_);
    return base::Error{shown_, why ? why : "cannot be read as an archive", base::Failure::cannot_read};
  }

  static la_ssize_t read_callback(struct archive*, void* data, const void** block) {
    auto* self = static_cast<ArchiveDownload*>(data);
    self->bytes_->seek(self->position_);
    base::Result<std::size_t> got = self->bytes_->read(self->buffer_.data(), self->buffer_.size());
    if (!got) {
      self->read_failure_ = got.error().within(self->shown_);
      return -1;
    }
    self->position_ += *got;
    *block = self->buffer_.data();
    return static_cast<la_ssize_t>(*got);
  }

  static la_int64_t seek_callback(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* self = static_cast<ArchiveDownload*>(data);
    const la_int64_t base_position = whence == SEEK_CUR   ? la_int64_t(self->position_)
                                     : whence == SEEK_END ? la_int64_t(self->size_)
                                                          : 0;
    const la_int64_t wanted = std::clamp<la_int64_t>(base_position + offset, 0, la_int64_t(self->size_));
    self->position_ = std::uint64_t(wanted);
    return wanted;
  }

  static la_int64_t skip_callback(struct archive*, void* data, la_int64_t request) {
    auto* self = static_cast<ArchiveDownload*>(data);
    const std::uint64_t skipped = std::min<std::uint64_t>(std::uint64_t(std::max<la_int64_t>(request, 0)),
                                                          self->size_ - self->position_);
    self->position_ += skipped;
    return la_int64_t(skipped);
  }

  std::unique_ptr<base::ByteSource> bytes_;
  std::uint64_t size_;
  std::string shown_;
  std::vector<char> buffer_;
  std::uint64_t position_ = 0;
  std::optional<base::Error> read_failure_;
  struct archive* reader_ = nullptr;
};

}  // namespace

base::Result<std::unique_ptr<Download>> open_archive_download(std::unique_ptr<base::ByteSource> bytes,
                                                              std::uint64_t size, const std::string& shown) {
  auto download = std::make_unique<ArchiveDownload>(std::move(bytes), size, shown);
  if (base::Status opened = download->open(); !opened) return opened.error();
  return std::unique_ptr<Download>(std::move(download));
}

}  // namespace trackarc
