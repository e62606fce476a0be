#include "splice/merge_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "host/files.h"
#include "host/interruption.h"
#include "splice/member_copy.h"
#include "splice/pack.h"
#include "splice/unpack.h"

namespace splice {

namespace {

// One unpacker alone keeps pace with the packer while the members come in
// the packing's order; three keep it fed when it needs them in another
// (more only crowd the folder, whose creations the host takes one by one).
constexpr unsigned kUnpackers = 3;

// What became of each member, told by the unpackers to the packer.
class Outcomes {
 public:
  explicit Outcomes(std::size_t members) : outcomes_(members) {}

  void settle(std::size_t member, host::Status outcome) {
    {
      const std::lock_guard<std::mutex> held(mutex_);
      outcomes_[member] = std::move(outcome);
    }
    settled_.notify_all();
  }
  // Waits until the member is settled.
  host::Status await(std::size_t member) {
    std::unique_lock<std::mutex> held(mutex_);
    settled_.wait(held, [&] { return outcomes_[member].has_value(); });
    return *outcomes_[member];
  }
  // Once every member is settled: the failure of the first that failed.
  std::optional<host::Error> first_failure() {
    const std::lock_guard<std::mutex> held(mutex_);
    for (const std::optional<host::Status>& outcome : outcomes_)
      if (!*outcome) return outcome->error();
    return std::nullopt;
  }

 private:
  std::mutex mutex_;
  std::condition_variable settled_;
  std::vector<std::optional<host::Status>> outcomes_;
};

// The threads that unpack, each taking the next member in the unpackings'
// order, so that the first failure in that order is always met. Once a
// member fails, those after it are left alone, as an unpacking that stops
// would leave them. Joined when the object goes.
class Unpackers {
 public:
  Unpackers(const std::vector<Unpacking>& order, const MergePlan& plan, host::WorkFolder& folder, Outcomes& outcomes)
      : order_(order), plan_(plan), folder_(folder), outcomes_(outcomes) {
    try {
      for (unsigned k = 0; k < kUnpackers; ++k) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // A host that gives fewer threads gets the work done by those it gave.
    }
    if (threads_.empty()) work();
  }

 private:
  // Each thread reads the archives through openings of its own, each
  // duplicated from the merge's one opening of the archive.
  struct OpenArchive {
    host::InputFile file;
    bool opened = false;
  };

  void work() {
    std::vector<OpenArchive> archives(order_.size());
    for (std::size_t k; (k = next_++) < plan_.members.size();) {
      host::Status outcome;
      try {
        outcome = unpack(k, archives);
      } catch (const std::exception& unexpected) {
        outcome = host::Error{"unexpected failure", unexpected.what()};
      }
      if (!outcome) note_failure(k);
      outcomes_.settle(k, std::move(outcome));
    }
  }

  host::Status unpack(std::size_t k, std::vector<OpenArchive>& archives) {
    if (host::interrupted()) return host::interruption_error();
    if (k > first_failure_) return host::Error{"not unpacked after an earlier failure", ""};
    const PlannedMember& member = plan_.members[k];
    const Unpacking& step = order_[member.unpacking];
    OpenArchive& archive = archives[member.unpacking];
    if (!archive.opened) {
      host::Result<host::InputFile> opened = step.archive->duplicate();
      if (!opened) return failed_in(step.shown, opened.error().with_code(UnpackCode::kArchiveUnopenable));
      archive.file = std::move(opened.value());
      archive.opened = true;
    }
    host::Status done;
    if (member.replaced) {
      archive.file.seek(member.entry.offset);
      done = read_member(archive.file, member.entry.size);
      if (!done) done = done.error().with_code(UnpackCode::kArchiveUnreadable);
    } else {
      done = unpack_member(archive.file, folder_, member.output_name, member.entry);
    }
    return done ? done : failed_in(step.shown, done.error());
  }

  void note_failure(std::size_t k) {
    std::size_t seen = first_failure_;
    while (k < seen && !first_failure_.compare_exchange_weak(seen, k)) {
    }
  }

  const std::vector<Unpacking>& order_;
  const MergePlan& plan_;
  host::WorkFolder& folder_;
  Outcomes& outcomes_;
  std::atomic<std::size_t> next_ = 0;
  std::atomic<std::size_t> first_failure_ = std::numeric_limits<std::size_t>::max();
  std::vector<std::jthread> threads_;  // last: they go first, joined
};

// Packs the members in the packing's order, each once it is unpacked;
// stops at the first member that failed to unpack.
host::Status pack_as_they_come(const MergePlan& plan, Outcomes& outcomes, host::WriteTarget destination,
                               host::WorkFolder& folder, host::ReplacementFile& out) {
  host::Result<std::vector<std::uint8_t>> directory = packed_directory(plan.packed);
  if (!directory) return directory.error();
  if (host::Status begun = begin_archive(out, std::move(destination), *directory); !begun) return begun;
  for (std::size_t k = 0; k < plan.packed.size(); ++k) {
    const std::size_t member = plan.packed_members[k];
    if (host::Status unpacked = outcomes.await(member); !unpacked) return unpacked;
    const host::FileListing file{plan.members[member].output_name, plan.packed[k].size};
    if (host::Status packed = pack_member(folder, file, out); !packed) return packed;
  }
  return {};
}

void remove_files(const MergePlan& plan, host::WorkFolder& folder) {
  for (std::size_t member : plan.packed_members) {
    if (host::interrupted()) return;
    (void)folder.remove(plan.members[member].output_name);
  }
}

}  // namespace

host::Status unpack_and_pack(const std::vector<Unpacking>& order, const MergePlan& plan,
                             host::WriteTarget destination, host::WorkFolder& folder) {
  const std::string shown = destination.shown;
  // Archives without members leave nothing to pack.
  const bool packing = !plan.packed.empty();
  Outcomes outcomes(plan.members.size());
  host::ReplacementFile out;
  host::Status packed;
  {
    Unpackers unpackers(order, plan, folder, outcomes);
    if (packing) packed = pack_as_they_come(plan, outcomes, std::move(destination), folder, out);
  }
  if (std::optional<host::Error> failure = outcomes.first_failure()) return *failure;
  if (!packing) return {};
  // The files go while the new archive is synced, on a thread of their
  // own where one can be had. Not before: a removal beside the unpacking
  // would hold up each creation in the folder.
  if (packed) {
    std::optional<std::jthread> remover;
    try {
      remover.emplace([&] { remove_files(plan, folder); });
    } catch (const std::system_error&) {
      // The folder's own removal takes them afterwards.
    }
    packed = commit_archive(out);
  }
  if (!packed) return failed_in(shown, packed.error());
  return {};
}

}  // namespace splice
