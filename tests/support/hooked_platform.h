// A host file system for tests that passes every call on to the host's own,
// counting them, and lets a test act after a chosen call (swap a folder,
// note an interruption) or make a chosen call fail, so that "at this step"
// does not depend on timing. It is in place while the object lives. Calls
// from several threads (Lapledger's report readers) are taken one at a
// time, each with its number and its hook. The calls on the process
// (host/process.h) are not among them: they reach the host directly.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "host/platform.h"

namespace testing_support {

class HookedPlatform final : public host::platform::FileSystem {
 public:
  HookedPlatform();
  ~HookedPlatform() override;
  HookedPlatform(const HookedPlatform&) = delete;
  HookedPlatform& operator=(const HookedPlatform&) = delete;

  // Called after each call with its number (from 1) and its name.
  std::function<void(int, std::string_view)> after;
  // The call with this number fails instead of reaching the host, where
  // it can fail.
  std::optional<int> fail_call;
  // A read of any file that covers this position fails, whatever its
  // number.
  std::optional<std::uint64_t> fail_read_at;
  // Off: copies inside the operating system copy nothing, so the block
  // copy does all the work, as on hosts without such copies.
  bool kernel_copies = true;
  int calls() const { return calls_; }

  base::Result<host::platform::FileStatus> status_in(const host::platform::Folder& folder, const std::string& name) override;
  base::Result<host::platform::Resolved> resolve_in(const host::platform::Folder& folder, const std::string& name) override;
  base::Status check_may_write_in(const host::platform::Folder& folder, const std::string& name) override;
  base::Result<host::platform::Folder> open_root(const std::string& root) override;
  base::Result<host::platform::Folder> open_folder_in(const host::platform::Folder& parent, const std::string& name,
                                                      host::platform::Links links) override;
  base::Found<> make_folder_in(const host::platform::Folder& parent, const std::string& name,
                               host::platform::FolderAccess access) override;
  base::Result<std::vector<host::platform::ListedEntry>> list(host::platform::Folder& folder) override;
  base::Status remove_folder_in(const host::platform::Folder& parent, const std::string& name) override;
  base::Result<host::platform::OpenedFile> open_read_in(const host::platform::Folder& folder, const std::string& name,
                                                        host::platform::Links links,
                                                        host::platform::Look look) override;
  base::Found<host::platform::Handle> create_new_in(const host::platform::Folder& folder, const std::string& name) override;
  base::Found<host::platform::Handle> create_unnamed_in(const host::platform::Folder& folder) override;
  base::Found<> link_new_in(host::platform::NativeHandle file, const host::platform::Folder& folder, const std::string& name,
                            host::platform::Durability durability) override;
  base::Result<std::size_t> read_at(host::platform::NativeHandle file, void* buffer, std::size_t n,
                                    std::uint64_t position) override;
  base::Status write(host::platform::NativeHandle file, const void* data, std::size_t n) override;
  base::Result<host::platform::FileStatus> status_of(host::platform::NativeHandle file) override;
  base::Status set_permissions(host::platform::NativeHandle file, std::optional<std::uint32_t> permissions) override;
  base::Status sync(host::platform::NativeHandle file) override;
  void start_writeback(host::platform::NativeHandle file) override;
  std::uint64_t copy_in_kernel(host::platform::NativeHandle from, std::uint64_t position,
                               host::platform::NativeHandle to, std::uint64_t n) override;
  void close(host::platform::NativeHandle handle) override;
  base::Status rename_in(const host::platform::Folder& from_folder, const std::string& from,
                         const host::platform::Folder& to_folder, const std::string& to) override;
  base::Found<> exchange_in(const host::platform::Folder& a_folder, const std::string& a,
                            const host::platform::Folder& b_folder, const std::string& b) override;
  base::Found<> rename_new_in(const host::platform::Folder& from_folder, const std::string& from,
                              const host::platform::Folder& to_folder, const std::string& to,
                              host::platform::Durability durability) override;
  base::Status remove_in(const host::platform::Folder& folder, const std::string& name) override;

 private:
  // One call, held from its start to the end of its hook. Recursive: the
  // host's own calls close what they fail to hand back.
  struct Call {
    std::unique_lock<std::recursive_mutex> held;
    int number;
    std::optional<base::Error> injected;
  };
  // Counts the call; an injected failure when it is the one to fail.
  Call enter();
  // Runs the `after` hook for the call just made and passes its result on.
  template <class T>
  T leave(const Call& call, std::string_view name, T result) {
    if (after) after(call.number, name);
    return result;
  }
  // A call that can fail: the injected failure, or the host's own result,
  // then the hook.
  template <class Host>
  auto pass(std::string_view name, Host&& host) -> decltype(host()) {
    Call call = enter();
    if (call.injected) return *call.injected;
    return leave(call, name, host());
  }
  void leave(const Call& call, std::string_view name) {
    if (after) after(call.number, name);
  }

  host::platform::FileSystem& real_;
  std::recursive_mutex mutex_;
  std::atomic<int> calls_ = 0;
};

}  // namespace testing_support
