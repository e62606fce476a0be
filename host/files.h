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

// A file opened for binary reading, through a buffer of its own: a seek
// that lands inside what was read last costs no call to the host, which
// keeps walks that hop about inside a small region of an archive cheap.
class InputFile final : public ByteSource {
 public:
  InputFile() = default;
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool open(std::string_view dos_path);
  bool is_open() const { return file_ != nullptr; }
  std::size_t read(void* buffer, std::size_t n) override;
  bool seek(std::uint64_t position) override;
  // The file's length in bytes; 0 when it cannot be told.
  std::uint64_t size();
  // True once a read has failed for a reason other than the end of the file.
  bool failed() const { return failed_; }
  void close();
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  // buffer_ holds the bytes from window_start_ on, window_length_ of them;
  // the host file's own position is always just past them.
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
  std::size_t cursor_ = 0;
  bool failed_ = false;
  std::string error_;
};

// A file created for binary writing in place: an existing file whose name
// matches without regard to case is truncated and keeps its name.
class OutputFile final : public ByteSink {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool create(std::string_view dos_path);
  bool is_open() const { return file_ != nullptr; }
  bool write(const void* data, std::size_t n) override;
  // Flushes and closes; false if any write or the flush failed.
  bool close();
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = true;
  std::string error_;
};

// A safe replacement of a file: the new content goes to a new file beside
// the target, which commit() flushes to disk and renames over the target
// (an existing file matching without regard to case, whose name and
// permission bits are kept). Until then the target is untouched; without a
// commit the new file is removed again.
class ReplacementFile final : public ByteSink {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool begin(std::string_view dos_target);
  bool write(const void* data, std::size_t n) override;
  bool commit();
  void abandon();
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = true;
  std::string temp_path_;
  std::string target_path_;
  std::string error_;
};

// Copies a file byte for byte over a target (created, or replaced through a
// ReplacementFile), in fixed-size blocks.
bool copy_file(std::string_view dos_source, std::string_view dos_target, std::string* error);

}  // namespace host
