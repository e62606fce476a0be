// Files on the host. Every path here is a DOS-form path (see path.h), and
// every component of it is matched without regard to ASCII case: the exact
// name when it exists, otherwise the first entry in byte order whose name
// folds to the same letters. Failures come back as Errors (result.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/platform.h"
#include "host/stream.h"

namespace host {

class WorkFolder;

// A file opened for binary reading, through a buffer of its own. A seek
// only notes where the next read starts: one that lands inside what was
// read last costs no call to the host, which keeps walks that hop about
// inside a small region of an archive cheap.
class InputFile final : public ByteSource {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Only a regular file opens; anything else is a file that cannot be.
  Status open(std::string_view dos_path);
  Status open_in(const WorkFolder& folder, const std::string& name);
  Result<std::size_t> read(void* buffer, std::size_t n) override;
  void seek(std::uint64_t position) override { position_ = position; }
  std::uint64_t position() const { return position_; }
  Result<std::uint64_t> size() const;

  // What is buffered at the position, at most n bytes, and moves past it.
  std::string_view take_buffered(std::uint64_t n);
  // Refills the buffer from the position; false at the end of the file.
  Result<bool> refill();
  // Moves the position on by bytes consumed without this object.
  void skip(std::uint64_t n) { position_ += n; }
  platform::NativeHandle handle() const { return file_.get(); }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  Status adopt(Result<platform::Handle> opened);
  // How many of the buffered bytes lie at and after position_.
  std::size_t buffered() const;

  platform::Handle file_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t position_ = 0;  // where the next read starts
  // buffer_ holds the file's bytes from window_start_ on, window_length_ of them.
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

// A file being written, buffered: what OutputFile and ReplacementFile
// share. After the first failure nothing more is written and every later
// call reports that failure. An interruption (interruption.h) stops it too.
class FileSink : public ByteSink {
 public:
  Status write(const void* data, std::size_t n) override;
  // Copies up to n bytes from the input's position on, inside the
  // operating system where it can (no trip through this program's memory);
  // the bytes copied, fewer than n only where the input ended.
  Result<std::uint64_t> copy_from(InputFile& from, std::uint64_t n);
  // Whether a write has failed: tells a failure of the input apart from
  // one of this file after a copy.
  bool has_failed() const { return failure_.has_value(); }

 protected:
  FileSink() = default;
  ~FileSink() override = default;
  // Starts over on a newly opened file; `bound_for_disk` asks for its data
  // to go to the disk as it comes, for a file that is synced at the end.
  void reset(platform::Handle file, bool bound_for_disk);
  Status flush();
  Status fail(Error error);

  platform::Handle file_;
  std::optional<Error> failure_;

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  void wrote(std::uint64_t n);

  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
  bool bound_for_disk_ = false;
  std::uint64_t not_yet_on_its_way_ = 0;
};

// A file created for binary writing in place: an existing file whose name
// matches without regard to case is truncated and keeps its name.
class OutputFile final : public FileSink {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  Status create(std::string_view dos_path);
  Status create_in(WorkFolder& folder, const std::string& name);
  bool is_open() const { return file_.valid(); }
  // Flushes and closes; the first failure of any write or of the flush.
  Status close();
};

// A safe replacement of a file: the new content goes to a new file beside
// the target, created in the target's folder held open, which commit()
// flushes to disk and renames over the target (an existing file matching
// without regard to case, whose name and permission bits are kept). Until
// then the target is untouched; without a commit the new file is removed
// again, also when the program unwinds after an interruption.
class ReplacementFile final : public FileSink {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Fails, touching nothing, when the target exists and the user may not
  // write it. A target that is a link stays one: the file it names is
  // replaced.
  Status begin(std::string_view dos_target);
  // A target that does not exist yet is created with this file's
  // permission bits, as a copy of it should be.
  void take_permissions_from(std::string_view dos_path);
  Status commit();

 private:
  void abandon();

  std::optional<platform::Folder> folder_;
  std::string temp_name_;
  std::string target_name_;
  std::string target_path_;
  std::string permissions_model_;
};

// Copies a file byte for byte over a target, created with the source's
// permission bits or replaced through a ReplacementFile.
Status copy_file(std::string_view dos_source, std::string_view dos_target);

}  // namespace host
