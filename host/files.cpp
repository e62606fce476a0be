#include "host/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/platform.h"

namespace host {

namespace {

// Writes all n bytes; after the first failure nothing more is written.
bool write_all(std::FILE* file, bool& ok, std::string& error, const void* data, std::size_t n) {
  if (!file || !ok) return false;
  if (std::fwrite(data, 1, n, file) == n) return true;
  ok = false;
  error = platform::error_text();
  return false;
}

}  // namespace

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
  window_start_ = 0;
  window_length_ = cursor_ = 0;
  failed_ = false;
  return true;
}

std::size_t InputFile::read(void* buffer, std::size_t n) {
  if (!file_) return 0;
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (cursor_ < window_length_) {
      std::size_t take = std::min(n - done, window_length_ - cursor_);
      std::memcpy(out + done, buffer_.get() + cursor_, take);
      cursor_ += take;
      done += take;
      continue;
    }
    const std::uint64_t next = window_start_ + window_length_;
    const std::size_t wanted = n - done;
    // A large read goes straight to the caller's memory.
    const bool direct = wanted >= kBufferSize;
    std::size_t got = std::fread(direct ? out + done : buffer_.get(), 1, direct ? wanted : kBufferSize, file_);
    window_start_ = direct ? next + got : next;
    window_length_ = direct ? 0 : got;
    cursor_ = 0;
    if (direct) done += got;
    if (got == 0 || (direct && got < wanted)) {
      if (std::ferror(file_)) {
        failed_ = true;
        error_ = platform::error_text();
      }
      break;
    }
  }
  return done;
}

bool InputFile::seek(std::uint64_t position) {
  if (!file_) return false;
  if (position >= window_start_ && position - window_start_ <= window_length_) {
    cursor_ = static_cast<std::size_t>(position - window_start_);
    return true;
  }
  if (!platform::seek(file_, position)) {
    error_ = platform::error_text();
    return false;
  }
  window_start_ = position;
  window_length_ = cursor_ = 0;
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

// --- OutputFile ---

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(std::string_view dos_path) {
  close();
  std::string native = platform::resolve(dos_path);
  file_ = platform::open_write(native);
  if (!file_) {
    error_ = platform::error_text();
    return false;
  }
  platform::name_created(native);
  ok_ = true;
  return true;
}

bool OutputFile::write(const void* data, std::size_t n) { return write_all(file_, ok_, error_, data, n); }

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
  target_path_ = platform::resolve(dos_target);
  file_ = platform::create_temp_beside(target_path_, temp_path_);
  if (!file_) {
    error_ = platform::error_text();
    return false;
  }
  ok_ = true;
  return true;
}

bool ReplacementFile::write(const void* data, std::size_t n) { return write_all(file_, ok_, error_, data, n); }

bool ReplacementFile::commit() {
  if (!file_ || !ok_) {
    abandon();
    return false;
  }
  bool done = std::fflush(file_) == 0 && platform::sync(file_) &&
              platform::copy_permissions(file_, target_path_);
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
  if (!out.begin(dos_target)) {
    if (error) *error = out.error();
    return false;
  }
  std::vector<char> block(64 * 1024);
  for (;;) {
    std::size_t got = in.read(block.data(), block.size());
    if (got == 0) break;
    if (!out.write(block.data(), got)) {
      if (error) *error = out.error();
      return false;
    }
  }
  if (in.failed()) {
    if (error) *error = in.error();
    return false;
  }
  if (!out.commit()) {
    if (error) *error = out.error();
    return false;
  }
  return true;
}

}  // namespace host
