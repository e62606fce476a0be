#include "host/files.h"

#include <cerrno>
#include <vector>

#include "host/platform.h"

namespace host {

// --- InputFile ---

InputFile::~InputFile() { close(); }

bool InputFile::open(std::string_view dos_path) {
  close();
  file_ = platform::open_read(platform::resolve(dos_path));
  if (!file_) error_ = platform::error_text();
  return file_ != nullptr;
}

std::size_t InputFile::read(void* buffer, std::size_t n) {
  if (!file_) return 0;
  std::size_t got = std::fread(buffer, 1, n, file_);
  if (got < n && std::ferror(file_)) error_ = platform::error_text();
  return got;
}

bool InputFile::seek(std::uint64_t position) {
  if (!file_) return false;
  if (platform::seek(file_, position)) return true;
  error_ = platform::error_text();
  return false;
}

std::uint64_t InputFile::size() {
  std::uint64_t length = 0;
  if (file_ && !platform::file_size(file_, length)) error_ = platform::error_text();
  return length;
}

bool InputFile::failed() const { return file_ && std::ferror(file_); }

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

bool OutputFile::write(const void* data, std::size_t n) {
  if (!file_ || !ok_) return false;
  if (std::fwrite(data, 1, n, file_) == n) return true;
  ok_ = false;
  error_ = platform::error_text();
  return false;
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
  target_path_ = platform::resolve(dos_target);
  file_ = platform::create_temp_beside(target_path_, temp_path_);
  if (!file_) {
    error_ = platform::error_text();
    return false;
  }
  ok_ = true;
  return true;
}

bool ReplacementFile::write(const void* data, std::size_t n) {
  if (!file_ || !ok_) return false;
  if (std::fwrite(data, 1, n, file_) == n) return true;
  ok_ = false;
  error_ = platform::error_text();
  return false;
}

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
