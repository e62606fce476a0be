#include "host/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "host/platform.h"

namespace host {

// --- InputFile ---

InputFile::~InputFile() { close(); }

bool InputFile::open(std::string_view dos_path) {
  close();
  file_ = platform::open_read(platform::resolve(dos_path));
  if (!file_) {
    error_ = platform::error_text();
    return false;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);  // buffer_ does the buffering
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  position_ = window_start_ = file_position_ = 0;
  window_length_ = 0;
  failed_ = false;
  return true;
}

std::size_t InputFile::buffered() const {
  if (position_ < window_start_ || position_ - window_start_ >= window_length_) return 0;
  return window_length_ - static_cast<std::size_t>(position_ - window_start_);
}

void InputFile::note_failure() {
  failed_ = true;
  error_ = platform::error_text();
}

std::size_t InputFile::read_file(char* into, std::size_t n) {
  if (file_position_ != position_) {
    if (!platform::seek(file_, position_)) {
      note_failure();
      return 0;
    }
    file_position_ = position_;
  }
  const bool to_buffer = into == nullptr;
  std::size_t got = std::fread(to_buffer ? buffer_.get() : into, 1, to_buffer ? kBufferSize : n, file_);
  if (to_buffer) {
    window_start_ = position_;
    window_length_ = got;
  }
  file_position_ += got;
  if (std::ferror(file_)) note_failure();
  return got;
}

std::size_t InputFile::read(void* buffer, std::size_t n) {
  if (!file_) return 0;
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (std::size_t ready = buffered()) {
      std::size_t take = std::min(n - done, ready);
      std::memcpy(out + done, buffer_.get() + (position_ - window_start_), take);
      position_ += take;
      done += take;
    } else if (n - done >= kBufferSize) {
      // A large read goes straight to the caller's memory.
      std::size_t wanted = n - done;
      std::size_t got = read_file(out + done, wanted);
      position_ += got;
      done += got;
      if (got < wanted) break;
    } else if (read_file(nullptr, 0) == 0) {
      break;
    }
  }
  return done;
}

bool InputFile::seek(std::uint64_t position) {
  if (!file_) return false;
  position_ = position;
  return true;
}

std::uint64_t InputFile::size() {
  std::uint64_t length = 0;
  if (file_ && !platform::file_size(file_, length)) error_ = platform::error_text();
  return length;
}

void InputFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// --- FileSink ---

void FileSink::reset(std::FILE* file, bool bound_for_disk) {
  file_ = file;
  ok_ = true;
  bound_for_disk_ = bound_for_disk;
  not_yet_on_its_way_ = 0;
}

bool FileSink::write(const void* data, std::size_t n) {
  if (!file_ || !ok_) return false;
  if (std::fwrite(data, 1, n, file_) == n) {
    wrote(n);
    return true;
  }
  ok_ = false;
  error_ = platform::error_text();
  return false;
}

void FileSink::wrote(std::uint64_t n) {
  // Writing to the disk while more is being written leaves less for the
  // final sync to wait for.
  constexpr std::uint64_t kWritebackStep = 8 << 20;
  not_yet_on_its_way_ += n;
  if (!bound_for_disk_ || not_yet_on_its_way_ < kWritebackStep) return;
  if (std::fflush(file_) == 0) platform::start_writeback(file_);
  not_yet_on_its_way_ = 0;
}

// --- copy_bytes ---

bool copy_bytes(InputFile& from, FileSink& to, std::uint64_t n, std::uint64_t& copied) {
  copied = 0;
  if (!from.file_ || !to.file_ || !to.ok_) return false;
  // What the input has buffered goes first, then the operating system
  // copies the rest, and the buffered path takes over wherever it cannot.
  auto write_buffered = [&] {
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n - copied, from.buffered()));
    if (take == 0) return true;  // position_ may lie outside the window
    if (!to.write(from.buffer_.get() + (from.position_ - from.window_start_), take)) return false;
    from.position_ += take;
    copied += take;
    return true;
  };
  if (!write_buffered()) return false;
  if (copied < n && std::fflush(to.file_) == 0) {
    const std::uint64_t moved = platform::copy_file_data(from.file_, from.position_, to.file_, n - copied);
    from.position_ += moved;
    copied += moved;
    to.wrote(moved);
  }
  while (copied < n) {
    if (from.buffered() == 0 && from.read_file(nullptr, 0) == 0) break;
    if (!write_buffered()) return false;
  }
  return true;
}

// --- OutputFile ---

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(std::string_view dos_path) {
  close();
  std::string native = platform::resolve(dos_path);
  std::FILE* file = platform::open_write(native);
  if (!file) {
    error_ = platform::error_text();
    return false;
  }
  platform::name_created(native);
  reset(file, false);
  return true;
}

bool OutputFile::close() {
  if (!file_) return ok_;
  if (std::fflush(file_) != 0 && ok_) {
    ok_ = false;
    error_ = platform::error_text();
  }
  if (std::fclose(file_) != 0 && ok_) {
    ok_ = false;
    error_ = platform::error_text();
  }
  file_ = nullptr;
  return ok_;
}

// --- ReplacementFile ---

ReplacementFile::~ReplacementFile() { abandon(); }

bool ReplacementFile::begin(std::string_view dos_target) {
  abandon();
  target_path_ = platform::replacement_target(platform::resolve(dos_target));
  permissions_model_.clear();
  if (!platform::may_replace(target_path_)) {
    error_ = platform::error_text();
    return false;
  }
  std::FILE* file = platform::create_temp_beside(target_path_, temp_path_);
  if (!file) {
    error_ = platform::error_text();
    return false;
  }
  reset(file, true);  // commit() syncs it
  return true;
}

void ReplacementFile::take_permissions_from(std::string_view dos_path) {
  permissions_model_ = platform::resolve(dos_path);
}

bool ReplacementFile::commit() {
  if (!file_ || !ok_) {
    abandon();
    return false;
  }
  bool done = std::fflush(file_) == 0 && platform::sync(file_) &&
              platform::copy_permissions(file_, target_path_, permissions_model_);
  if (!done) error_ = platform::error_text();
  // A failed close loses data that was never written: no rename then.
  if (std::fclose(file_) != 0 && done) {
    done = false;
    error_ = platform::error_text();
  }
  file_ = nullptr;
  if (done && !platform::rename_over(temp_path_, target_path_)) {
    done = false;
    error_ = platform::error_text();
  }
  if (!done) {
    platform::remove_file(temp_path_);
  } else {
    platform::name_created(target_path_);
  }
  temp_path_.clear();
  return done;
}

void ReplacementFile::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) {
    platform::remove_file(temp_path_);
    temp_path_.clear();
  }
}

// --- copy_file ---

bool copy_file(std::string_view dos_source, std::string_view dos_target, std::string* error) {
  InputFile in;
  if (!in.open(dos_source)) {
    if (error) *error = in.error();
    return false;
  }
  ReplacementFile out;
  std::uint64_t copied = 0;
  // Up to the input's end, however long it has become meanwhile.
  if (!out.begin(dos_target) || !copy_bytes(in, out, UINT64_MAX, copied)) {
    if (error) *error = out.error();
    return false;
  }
  if (in.failed()) {
    if (error) *error = in.error();
    return false;
  }
  out.take_permissions_from(dos_source);
  if (!out.commit()) {
    if (error) *error = out.error();
    return false;
  }
  return true;
}

}  // namespace host
