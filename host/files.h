// Files on the host. Every path here is a DOS-form path (see path.h), and
// every component of it is matched without regard to ASCII case: the exact
// name when it exists, otherwise the first entry in byte order whose name
// folds to the same letters. Failures are returned; error() tells why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "host/stream.h"

namespace host {

class FileSink;

// A file opened for binary reading, through a buffer of its own. A seek
// only notes where the next read starts: one that lands inside what was
// read last costs no call to the host, which keeps walks that hop about
// inside a small region of an archive cheap.
class InputFile final : public ByteSource {
 public:
  InputFile() = default;
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool open(std::string_view dos_path);
  bool is_open() const { return file_ != nullptr; }
  std::size_t read(void* buffer, std::size_t n) override;
  // Always succeeds on an open file; a position the host cannot reach
  // shows as a read that fails.
  bool seek(std::uint64_t position) override;
  // The file's length in bytes; 0 when it cannot be told.
  std::uint64_t size();
  // True once a read has failed for a reason other than the end of the file.
  bool failed() const { return failed_; }
  void close();
  const std::string& error() const { return error_; }

 private:
  friend bool copy_bytes(InputFile& from, FileSink& to, std::uint64_t n, std::uint64_t& copied);
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // How many of the buffered bytes lie at and after position_.
  std::size_t buffered() const;
  // Reads into the caller's memory, or into buffer_ when `into` is null,
  // from position_ on; the bytes read.
  std::size_t read_file(char* into, std::size_t n);
  void note_failure();

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t position_ = 0;  // where the next read starts
  // buffer_ holds the file's bytes from window_start_ on, window_length_
  // of them; file_position_ is where the host file's own position stands.
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
  std::uint64_t file_position_ = 0;
  bool failed_ = false;
  std::string error_;
};

// A file being written, buffered: what OutputFile and ReplacementFile
// share. After the first failed write nothing more is written.
class FileSink : public ByteSink {
 public:
  bool write(const void* data, std::size_t n) override;
  const std::string& error() const { return error_; }

 protected:
  FileSink() = default;
  ~FileSink() override = default;
  // Starts over on a newly opened file; `bound_for_disk` asks for its data
  // to go to the disk as it comes, for a file that is synced at the end.
  void reset(std::FILE* file, bool bound_for_disk);

  std::FILE* file_ = nullptr;
  bool ok_ = true;
  std::string error_;

 private:
  friend bool copy_bytes(InputFile& from, FileSink& to, std::uint64_t n, std::uint64_t& copied);
  void wrote(std::uint64_t n);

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

  bool create(std::string_view dos_path);
  bool is_open() const { return file_ != nullptr; }
  // Flushes and closes; false if any write or the flush failed.
  bool close();
};

// A safe replacement of a file: the new content goes to a new file beside
// the target, which commit() flushes to disk and renames over the target
// (an existing file matching without regard to case, whose name and
// permission bits are kept). Until then the target is untouched; without a
// commit the new file is removed again.
class ReplacementFile final : public FileSink {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Fails, touching nothing, when the target exists and the user may not
  // write it.
  bool begin(std::string_view dos_target);
  // A target that does not exist yet is created with this file's
  // permission bits, as a copy of it should be.
  void take_permissions_from(std::string_view dos_path);
  bool commit();
  void abandon();

 private:
  std::string temp_path_;
  std::string target_path_;
  std::string permissions_model_;
};

// Copies up to n bytes from the input's position to the output, inside
// the operating system where it can (no trip through this program's
// memory). `copied` falls short of n only where the input ended or could
// not be read (then from.failed()). False when writing failed.
bool copy_bytes(InputFile& from, FileSink& to, std::uint64_t n, std::uint64_t& copied);

// Copies a file byte for byte over a target, created with the source's
// permission bits or replaced through a ReplacementFile.
bool copy_file(std::string_view dos_source, std::string_view dos_target, std::string* error);

}  // namespace host
