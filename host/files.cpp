#include "host/files.h"

#include <algorithm>
#include <cstring>

#include "host/folders.h"
#include "host/interruption.h"
#include "host/path.h"

namespace host {

namespace {

platform::Platform& host_platform() { return platform::current(); }

// Creating the file a dangling link names is how a program comes to write
// where its user never meant it to: refused, as cp refuses it.
Status refuse_dangling_link(std::string_view dos_path, const char* what) {
  if (is_dangling_link(dos_path)) return Error{what, "it is a link to a file that does not exist"};
  return {};
}

}  // namespace

// --- InputFile ---

Status InputFile::adopt(Result<platform::Handle> opened) {
  if (!opened) return opened.error();
  file_ = std::move(opened.value());
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  position_ = window_start_ = 0;
  window_length_ = 0;
  return {};
}

Status InputFile::open(std::string_view dos_path) {
  return adopt(host_platform().open_read(host_platform().resolve(host_path(dos_path))));
}

Status InputFile::open_in(const WorkFolder& folder, const std::string& name) {
  return adopt(host_platform().open_read_in(folder.folder(), folder.spelling(name)));
}

std::size_t InputFile::buffered() const {
  if (position_ < window_start_ || position_ - window_start_ >= window_length_) return 0;
  return window_length_ - static_cast<std::size_t>(position_ - window_start_);
}

std::string_view InputFile::take_buffered(std::uint64_t n) {
  const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, buffered()));
  // Outside the window there is nothing, and no pointer into it to form.
  if (take == 0) return {};
  std::string_view bytes(buffer_.get() + (position_ - window_start_), take);
  position_ += take;
  return bytes;
}

Result<bool> InputFile::refill() {
  Result<std::size_t> got = host_platform().read_at(file_.get(), buffer_.get(), kBufferSize, position_);
  if (!got) return got.error();
  window_start_ = position_;
  window_length_ = *got;
  return *got > 0;
}

Result<std::size_t> InputFile::read(void* buffer, std::size_t n) {
  if (!file_.valid()) return Error{"cannot read", "the file is not open"};
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (buffered() > 0) {
      std::string_view bytes = take_buffered(n - done);
      std::memcpy(out + done, bytes.data(), bytes.size());
      done += bytes.size();
    } else if (n - done >= kBufferSize) {
      // A large read goes straight to the caller's memory.
      const std::size_t wanted = n - done;
      Result<std::size_t> got = host_platform().read_at(file_.get(), out + done, wanted, position_);
      if (!got) return got.error();
      position_ += *got;
      done += *got;
      if (*got < wanted) break;
    } else {
      Result<bool> more = refill();
      if (!more) return more.error();
      if (!*more) break;
    }
  }
  return done;
}

Result<std::uint64_t> InputFile::size() const {
  Result<platform::FileStatus> status = host_platform().status_of(file_.get());
  if (!status) return status.error();
  return status->size;
}

// --- FileSink ---

void FileSink::reset(platform::Handle file, bool bound_for_disk) {
  file_ = std::move(file);
  failure_.reset();
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  buffered_ = 0;
  bound_for_disk_ = bound_for_disk;
  not_yet_on_its_way_ = 0;
}

Status FileSink::fail(Error error) {
  if (!failure_) failure_ = std::move(error);
  return *failure_;
}

Status FileSink::flush() {
  if (failure_) return *failure_;
  if (buffered_ == 0) return {};
  Status done = host_platform().write(file_.get(), buffer_.get(), buffered_);
  buffered_ = 0;
  if (!done) return fail(done.error());
  return {};
}

Status FileSink::write(const void* data, std::size_t n) {
  if (failure_) return *failure_;
  if (!file_.valid()) return fail({"cannot write", "the file is not open"});
  if (interrupted()) return fail(interruption_error());
  const char* in = static_cast<const char*>(data);
  if (buffered_ + n > kBufferSize) {
    if (Status flushed = flush(); !flushed) return flushed;
    if (n >= kBufferSize) {  // a large write goes straight to the file
      Status done = host_platform().write(file_.get(), in, n);
      if (!done) return fail(done.error());
      wrote(n);
      return {};
    }
  }
  std::memcpy(buffer_.get() + buffered_, in, n);
  buffered_ += n;
  wrote(n);
  return {};
}

void FileSink::wrote(std::uint64_t n) {
  // Writing to the disk while more is being written leaves less for the
  // final sync to wait for.
  constexpr std::uint64_t kWritebackStep = 8 << 20;
  not_yet_on_its_way_ += n;
  if (!bound_for_disk_ || not_yet_on_its_way_ < kWritebackStep) return;
  if (flush()) host_platform().start_writeback(file_.get());
  not_yet_on_its_way_ = 0;
}

Result<std::uint64_t> FileSink::copy_from(InputFile& from, std::uint64_t n) {
  // What the input has buffered goes first, then the operating system
  // copies the rest in steps (an interruption is seen between them), and
  // the buffered path takes over wherever it cannot.
  constexpr std::uint64_t kKernelStep = 8 << 20;
  std::uint64_t copied = 0;
  auto write_buffered = [&]() -> Status {
    std::string_view bytes = from.take_buffered(n - copied);
    copied += bytes.size();
    return bytes.empty() ? Status{} : write(bytes.data(), bytes.size());
  };
  if (Status done = write_buffered(); !done) return done.error();
  if (copied < n) {
    if (Status flushed = flush(); !flushed) return flushed.error();
    while (copied < n) {
      if (interrupted()) return fail(interruption_error()).error();
      const std::uint64_t moved = host_platform().copy_in_kernel(from.handle(), from.position(), file_.get(),
                                                                 std::min(n - copied, kKernelStep));
      if (moved == 0) break;  // the end of the input, or a case for the buffered copy
      from.skip(moved);
      copied += moved;
      wrote(moved);
    }
  }
  while (copied < n) {
    Result<bool> more = from.refill();
    if (!more) return more.error();
    if (!*more) break;
    if (Status done = write_buffered(); !done) return done.error();
  }
  return copied;
}

// --- OutputFile ---

OutputFile::~OutputFile() { (void)close(); }

Status OutputFile::create(std::string_view dos_path) {
  (void)close();
  if (Status refused = refuse_dangling_link(dos_path, "cannot create"); !refused) return refused;
  Result<platform::Handle> file = host_platform().create(host_platform().resolve(host_path(dos_path)));
  if (!file) return file.error();
  reset(std::move(file.value()), false);
  return {};
}

Status OutputFile::create_in(WorkFolder& folder, const std::string& name) {
  (void)close();
  Result<platform::Handle> file = host_platform().create_in(folder.folder(), folder.spelling(name));
  if (!file) return file.error();
  reset(std::move(file.value()), false);
  return {};
}

Status OutputFile::close() {
  if (!file_.valid()) return failure_ ? Status(*failure_) : Status();
  Status flushed = flush();
  file_.reset();
  return flushed;
}

// --- ReplacementFile ---

ReplacementFile::~ReplacementFile() { abandon(); }

Status ReplacementFile::begin(std::string_view dos_target) {
  abandon();
  if (Status refused = refuse_dangling_link(dos_target, "cannot replace"); !refused) return refused;
  platform::Platform& host = host_platform();
  Result<std::string> target = host.link_target(host.resolve(host_path(dos_target)));
  if (!target) return target.error();
  target_path_ = *target;
  permissions_model_.clear();
  if (Status writable = host.check_may_write(target_path_); !writable) return writable;
  const SplitName split = split_last(target_path_);
  Result<platform::Folder> folder = host.open_folder(split.folder);
  if (!folder) return folder.error();
  folder_ = std::move(folder.value());
  target_name_ = split.name;
  Result<platform::Handle> file = host.create_unique_in(*folder_, "." + target_name_ + ".", temp_name_);
  if (!file) {
    folder_.reset();
    return file.error();
  }
  reset(std::move(file.value()), true);  // commit() syncs it
  return {};
}

void ReplacementFile::take_permissions_from(std::string_view dos_path) {
  permissions_model_ = host_platform().resolve(host_path(dos_path));
}

Status ReplacementFile::commit() {
  if (!folder_) return fail({"cannot write", "nothing to commit"});
  platform::Platform& host = host_platform();
  Result<platform::FileStatus> target = host.status(target_path_, true);
  std::optional<std::uint32_t> permissions;
  if (target && target->kind != platform::Kind::missing) {
    permissions = target->permissions;
  } else if (!permissions_model_.empty()) {
    if (Result<platform::FileStatus> model = host.status(permissions_model_, true); model && model->kind != platform::Kind::missing)
      permissions = model->permissions;
  }
  Status done = flush();
  if (done) done = host.sync(file_.get());
  if (done) done = host.set_permissions(file_.get(), permissions);
  file_.reset();
  if (done && interrupted()) done = interruption_error();
  if (done) done = host.rename_in(*folder_, temp_name_, target_name_);
  if (!done) {
    abandon();
    return fail(done.error());
  }
  temp_name_.clear();
  folder_.reset();
  return {};
}

void ReplacementFile::abandon() {
  file_.reset();
  if (folder_ && !temp_name_.empty()) (void)host_platform().remove_in(*folder_, temp_name_);
  temp_name_.clear();
  folder_.reset();
}

// --- copy_file ---

Status copy_file(std::string_view dos_source, std::string_view dos_target) {
  InputFile in;
  if (Status opened = in.open(dos_source); !opened) return opened;
  ReplacementFile out;
  if (Status begun = out.begin(dos_target); !begun) return begun;
  // Up to the input's end, however long it has become meanwhile.
  if (Result<std::uint64_t> copied = out.copy_from(in, UINT64_MAX); !copied) return copied.error();
  out.take_permissions_from(dos_source);
  return out.commit();
}

}  // namespace host
