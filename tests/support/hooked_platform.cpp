/*
 * Puts a numbered, lockable step in front of the native file system. Most overrides wrap the real
 * call in a lambda and give it to `pass`, which takes the lock and a number, returns the injected
 * error if this call is the chosen one, and otherwise runs the lambda and then the `after` hook.
 * The calls whose results carry no error do the same through `enter` and `leave` directly. The
 * lock lasts until the hook has returned, so calls from other threads wait, while a nested call on
 * the same thread gets in and takes a number of its own.
 */
#include "hooked_platform.h"

namespace testing_support {

using namespace host::platform;

// `real_` is bound to the native file system itself, so forwarded calls cannot come back here. The
// object is put in place last, when the mutex and the counter already exist.
HookedPlatform::HookedPlatform() : real_(native_file_system()) { replace_file_system_for_testing(this); }

// Taken out of place in the body, while the mutex and the hook are still alive.
HookedPlatform::~HookedPlatform() { replace_file_system_for_testing(nullptr); }

// Braces initialise from left to right, so the lock is held before the count goes up, and numbers
// follow the order in which calls run. The first call gets 1, so a `fail_call` of 0 matches none.
HookedPlatform::Call HookedPlatform::enter() {
  Call call{std::unique_lock<std::recursive_mutex>(mutex_), ++calls_, std::nullopt};
  if (fail_call && *fail_call == call.number)
    call.injected = base::Error{"injected failure", "call " + std::to_string(call.number)};
  // The lock goes to the caller inside the Call and is released only when the caller's Call is
  // destroyed.
  return call;
}

// Capturing by reference is sound here and below, because `pass` runs the lambda before it returns
// or not at all. When `fail_call` picks the call, neither the host nor the hook is reached.
base::Result<FileStatus> HookedPlatform::status_in(const Folder& folder, const std::string& name) {
  return pass("status_in", [&] { return real_.status_in(folder, name); });
}

base::Result<Resolved> HookedPlatform::resolve_in(const Folder& folder, const std::string& name) {
  return pass("resolve_in", [&] { return real_.resolve_in(folder, name); });
}

base::Status HookedPlatform::check_may_write_in(const Folder& folder, const std::string& name) {
  return pass("check_may_write_in", [&] { return real_.check_may_write_in(folder, name); });
}

base::Result<Folder> HookedPlatform::open_root(const std::string& root) {
  return pass("open_root", [&] { return real_.open_root(root); });
}

base::Result<Folder> HookedPlatform::open_folder_in(const Folder& parent, const std::string& name, Links links) {
  return pass("open_folder_in", [&] { return real_.open_folder_in(parent, name, links); });
}

base::Found<> HookedPlatform::make_folder_in(const Folder& parent, const std::string& name, FolderAccess access) {
  return pass("make_folder_in", [&] { return real_.make_folder_in(parent, name, access); });
}

base::Result<std::vector<ListedEntry>> HookedPlatform::list(Folder& folder) {
  return pass("list", [&] { return real_.list(folder); });
}

base::Status HookedPlatform::remove_folder_in(const Folder& parent, const std::string& name) {
  return pass("remove_folder_in", [&] { return real_.remove_folder_in(parent, name); });
}

base::Result<OpenedFile> HookedPlatform::open_read_in(const Folder& folder, const std::string& name, Links links,
                                                     Look look) {
  return pass("open_read_in", [&] { return real_.open_read_in(folder, name, links, look); });
}

base::Found<Handle> HookedPlatform::create_new_in(const Folder& folder, const std::string& name) {
  return pass("create_new_in", [&] { return real_.create_new_in(folder, name); });
}

base::Found<Handle> HookedPlatform::create_unnamed_in(const Folder& folder) {
  return pass("create_unnamed_in", [&] { return real_.create_unnamed_in(folder); });
}

base::Found<> HookedPlatform::link_new_in(NativeHandle file, const Folder& folder, const std::string& name,
                                          Durability durability) {
  return pass("link_new_in", [&] { return real_.link_new_in(file, folder, name, durability); });
}

base::Result<std::size_t> HookedPlatform::read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) {
  // Both failures can happen here, but they differ: one from `fail_call` skips the hook, while one
  // from `fail_read_at` arises inside the lambda, so the hook still runs.
  return pass("read_at", [&]() -> base::Result<std::size_t> {
    // Tests position <= fail < position + n without the sum, which could wrap. With a failing
    // position of 100, a read of 50 bytes at 60 fails (40 < 50), and one at 50 passes (50 is not
    // below 50). A read of no bytes passes.
    if (fail_read_at && *fail_read_at >= position && *fail_read_at - position < n)
      return base::Error{"injected failure", "read at " + std::to_string(*fail_read_at)};
    return real_.read_at(file, buffer, n, position);
  });
}

base::Status HookedPlatform::write(NativeHandle file, const void* data, std::size_t n) {
  return pass("write", [&] { return real_.write(file, data, n); });
}

base::Result<FileStatus> HookedPlatform::status_of(NativeHandle file) {
  return pass("status_of", [&] { return real_.status_of(file); });
}

base::Status HookedPlatform::set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) {
  return pass("set_permissions", [&] { return real_.set_permissions(file, permissions); });
}

base::Status HookedPlatform::sync(NativeHandle file) {
  return pass("sync", [&] { return real_.sync(file); });
}

void HookedPlatform::start_writeback(NativeHandle file) {
  // There is no result to carry an error, so a `fail_call` with this number changes nothing,
  // though the number is still used up.
  Call call = enter();
  real_.start_writeback(file);
  leave(call, "start_writeback");
}

std::uint64_t HookedPlatform::copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) {
  Call call = enter();
  // Zero bytes copied is an ordinary answer, not an error. The copy is an argument of `leave`, so
  // it is done before the hook runs.
  return leave(call, "copy_in_kernel", kernel_copies ? real_.copy_in_kernel(from, position, to, n) : std::uint64_t(0));
}

void HookedPlatform::close(NativeHandle handle) {
  // An injected failure is ignored here, so the handle is closed whatever the test has chosen.
  Call call = enter();
  real_.close(handle);
  leave(call, "close");
}

base::Status HookedPlatform::rename_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                                      const std::string& to) {
  // An injected failure returns before the host is asked, so neither name has changed. A test that
  // needs the state just after a rename uses the hook.
  return pass("rename_in", [&] { return real_.rename_in(from_folder, from, to_folder, to); });
}

base::Found<> HookedPlatform::exchange_in(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                                          const std::string& b) {
  return pass("exchange_in", [&] { return real_.exchange_in(a_folder, a, b_folder, b); });
}

base::Found<> HookedPlatform::rename_new_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                                            const std::string& to, Durability durability) {
  return pass("rename_new_in", [&] { return real_.rename_new_in(from_folder, from, to_folder, to, durability); });
}

base::Status HookedPlatform::remove_in(const Folder& folder, const std::string& name) {
  return pass("remove_in", [&] { return real_.remove_in(folder, name); });
}

}  // namespace testing_support
