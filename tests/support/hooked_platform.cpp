#include "hooked_platform.h"

namespace testing_support {

using namespace host::platform;

HookedPlatform::HookedPlatform() : real_(native()) { replace_for_testing(this); }

HookedPlatform::~HookedPlatform() { replace_for_testing(nullptr); }

std::optional<host::Error> HookedPlatform::enter() {
  ++calls_;
  if (fail_call && *fail_call == calls_) return host::Error{"injected failure", "call " + std::to_string(calls_)};
  return std::nullopt;
}

std::string HookedPlatform::resolve(const std::string& path) {
  enter();
  return leave("resolve", real_.resolve(path));
}

void HookedPlatform::forget_names() {
  enter();
  real_.forget_names();
  leave("forget_names");
}

host::Result<FileStatus> HookedPlatform::status(const std::string& path, bool follow_link) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("status", real_.status(path, follow_link));
}

host::Result<FileStatus> HookedPlatform::status_in(const Folder& folder, const std::string& name) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("status_in", real_.status_in(folder, name));
}

host::Result<std::string> HookedPlatform::link_target(const std::string& path) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("link_target", real_.link_target(path));
}

host::Status HookedPlatform::check_may_write(const std::string& path) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("check_may_write", real_.check_may_write(path));
}

std::optional<std::string> HookedPlatform::environment(const char* name) {
  enter();
  return leave("environment", real_.environment(name));
}

host::Result<Folder> HookedPlatform::open_folder(const std::string& path) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("open_folder", real_.open_folder(path));
}

host::Result<Folder> HookedPlatform::make_private_folder(const std::string& path) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("make_private_folder", real_.make_private_folder(path));
}

host::Result<std::vector<ListedEntry>> HookedPlatform::list(const Folder& folder) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("list", real_.list(folder));
}

host::Status HookedPlatform::remove_folder_in(const Folder& parent, const std::string& name, const Identity& expected) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("remove_folder_in", real_.remove_folder_in(parent, name, expected));
}

host::Result<Handle> HookedPlatform::open_read(const std::string& path) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("open_read", real_.open_read(path));
}

host::Result<Handle> HookedPlatform::open_read_in(const Folder& folder, const std::string& name) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("open_read_in", real_.open_read_in(folder, name));
}

host::Result<Handle> HookedPlatform::create(const std::string& path) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("create", real_.create(path));
}

host::Result<Handle> HookedPlatform::create_in(const Folder& folder, const std::string& name) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("create_in", real_.create_in(folder, name));
}

host::Result<Handle> HookedPlatform::create_unique_in(const Folder& folder, const std::string& prefix, std::string& name) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("create_unique_in", real_.create_unique_in(folder, prefix, name));
}

host::Result<std::size_t> HookedPlatform::read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("read_at", real_.read_at(file, buffer, n, position));
}

host::Status HookedPlatform::write(NativeHandle file, const void* data, std::size_t n) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("write", real_.write(file, data, n));
}

host::Result<FileStatus> HookedPlatform::status_of(NativeHandle file) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("status_of", real_.status_of(file));
}

host::Status HookedPlatform::set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("set_permissions", real_.set_permissions(file, permissions));
}

host::Status HookedPlatform::sync(NativeHandle file) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("sync", real_.sync(file));
}

void HookedPlatform::start_writeback(NativeHandle file) {
  enter();
  real_.start_writeback(file);
  leave("start_writeback");
}

std::uint64_t HookedPlatform::copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) {
  enter();
  return leave("copy_in_kernel", kernel_copies ? real_.copy_in_kernel(from, position, to, n) : std::uint64_t(0));
}

void HookedPlatform::close(NativeHandle handle) {
  enter();
  real_.close(handle);
  leave("close");
}

host::Status HookedPlatform::rename_in(const Folder& folder, const std::string& from, const std::string& to) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("rename_in", real_.rename_in(folder, from, to));
}

host::Status HookedPlatform::remove_in(const Folder& folder, const std::string& name) {
  if (std::optional<host::Error> injected = enter()) return *injected;
  return leave("remove_in", real_.remove_in(folder, name));
}

void HookedPlatform::start_process() {
  enter();
  real_.start_process();
  leave("start_process");
}

void HookedPlatform::end_by_interruption(int signal) {
  real_.end_by_interruption(signal);
}

}  // namespace testing_support
