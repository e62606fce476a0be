#include "hooked_platform.h"

namespace testing_support {

using namespace host::platform;

HookedPlatform::HookedPlatform() : real_(native_file_system()) { replace_file_system_for_testing(this); }

HookedPlatform::~HookedPlatform() { replace_file_system_for_testing(nullptr); }

HookedPlatform::Call HookedPlatform::enter() {
  Call call{std::unique_lock<std::recursive_mutex>(mutex_), ++calls_, std::nullopt};
  if (fail_call && *fail_call == call.number)
    call.injected = base::Error{"injected failure", "call " + std::to_string(call.number)};
  return call;
}

base::Result<FileStatus> HookedPlatform::status_in(const Folder& folder, const std::string& name, Links links) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "status_in", real_.status_in(folder, name, links));
}

base::Result<std::string> HookedPlatform::read_link_in(const Folder& folder, const std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "read_link_in", real_.read_link_in(folder, name));
}

base::Status HookedPlatform::check_may_write_in(const Folder& folder, const std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "check_may_write_in", real_.check_may_write_in(folder, name));
}

base::Result<Folder> HookedPlatform::open_root(const std::string& root) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "open_root", real_.open_root(root));
}

base::Result<Folder> HookedPlatform::open_folder_in(const Folder& parent, const std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "open_folder_in", real_.open_folder_in(parent, name));
}

base::Result<std::optional<Folder>> HookedPlatform::make_private_folder_in(const Folder& parent, const std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "make_private_folder_in", real_.make_private_folder_in(parent, name));
}

base::Result<std::optional<Folder>> HookedPlatform::make_folder_in(const Folder& parent, const std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "make_folder_in", real_.make_folder_in(parent, name));
}

base::Result<std::vector<ListedEntry>> HookedPlatform::list(const Folder& folder) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "list", real_.list(folder));
}

base::Status HookedPlatform::remove_folder_in(const Folder& parent, const std::string& name, const Identity& expected) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "remove_folder_in", real_.remove_folder_in(parent, name, expected));
}

base::Result<Handle> HookedPlatform::open_read_in(const Folder& folder, const std::string& name, Links links) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "open_read_in", real_.open_read_in(folder, name, links));
}

base::Result<Handle> HookedPlatform::create_in(const Folder& folder, const std::string& name, Links links) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "create_in", real_.create_in(folder, name, links));
}

base::Result<Handle> HookedPlatform::create_unique_in(const Folder& folder, const std::string& prefix, std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "create_unique_in", real_.create_unique_in(folder, prefix, name));
}

base::Result<Handle> HookedPlatform::duplicate(NativeHandle file) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "duplicate", real_.duplicate(file));
}

base::Result<std::size_t> HookedPlatform::read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) {
  Call call = enter();
  if (call.injected) return *call.injected;
  if (fail_read_at && *fail_read_at >= position && *fail_read_at - position < n)
    return base::Error{"injected failure", "read at " + std::to_string(*fail_read_at)};
  return leave(call, "read_at", real_.read_at(file, buffer, n, position));
}

base::Status HookedPlatform::write(NativeHandle file, const void* data, std::size_t n) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "write", real_.write(file, data, n));
}

base::Result<FileStatus> HookedPlatform::status_of(NativeHandle file) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "status_of", real_.status_of(file));
}

base::Status HookedPlatform::set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "set_permissions", real_.set_permissions(file, permissions));
}

base::Status HookedPlatform::sync(NativeHandle file) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "sync", real_.sync(file));
}

void HookedPlatform::start_writeback(NativeHandle file) {
  Call call = enter();
  real_.start_writeback(file);
  leave(call, "start_writeback");
}

std::uint64_t HookedPlatform::copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) {
  Call call = enter();
  return leave(call, "copy_in_kernel", kernel_copies ? real_.copy_in_kernel(from, position, to, n) : std::uint64_t(0));
}

void HookedPlatform::close(NativeHandle handle) {
  Call call = enter();
  real_.close(handle);
  leave(call, "close");
}

base::Status HookedPlatform::rename_in(const Folder& folder, const std::string& from, const std::string& to) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "rename_in", real_.rename_in(folder, from, to));
}

base::Result<bool> HookedPlatform::rename_new_in(const Folder& folder, const std::string& from, const std::string& to,
                                                 Durability durability) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "rename_new_in", real_.rename_new_in(folder, from, to, durability));
}

base::Status HookedPlatform::remove_in(const Folder& folder, const std::string& name) {
  Call call = enter();
  if (call.injected) return *call.injected;
  return leave(call, "remove_in", real_.remove_in(folder, name));
}

}  // namespace testing_support
