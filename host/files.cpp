#include "host/files.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "dos/safe_names.h"
#include "host/interruption.h"
#include "host/path.h"
#include "host/process.h"

namespace host {

namespace {

using platform::file_system;

}  // namespace

// --- InputFile ---

base::Status InputFile::adopt(base::Result<platform::OpenedFile> opened) {
  if (!opened) return opened.error();
  file_ = std::move(opened->handle);
  status_ = opened->status;
  position_ = window_start_ = 0;
  window_length_ = 0;
  return {};
}

base::Status InputFile::open(std::string_view dos_path) {
  base::Result<Location> where = locate(dos_path);
  if (!where) return where.error().within("cannot open");
  return open(*where);
}

base::Status InputFile::open(const Location& where) {
  return adopt(file_system().open_read_in(where.folder.folder(), where.name, Links::follow, platform::Look::after_opening));
}

base::Status InputFile::open_in(const WorkFolder& folder, std::string_view name) {
  return adopt(file_system().open_read_in(folder.folder(), folder.spelling(name), Links::follow, platform::Look::after_opening));
}

base::Status InputFile::open_exactly_in(const WorkFolder& folder, const std::string& name) {
  return adopt(file_system().open_read_in(folder.folder(), name, Links::follow, platform::Look::after_opening));
}

base::Status InputFile::open_listed_in(const WorkFolder& folder, const std::string& name, Links links) {
  return adopt(file_system().open_read_in(folder.folder(), name, links, platform::Look::before_opening));
}

std::size_t InputFile::readable(std::size_t n) const {
  if (position_ >= status_.size) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(n, status_.size - position_));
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

base::Found<> InputFile::refill() {
  if (interrupted()) return interruption_error();
  // Made at the first read that needs it: a file held open until its turn
  // holds no buffer until then.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  const std::size_t wanted = readable(kBufferSize);
  base::Result<std::size_t> got = wanted == 0 ? base::Result<std::size_t>(0) : file_system().read_at(file_.get(), buffer_.get(), wanted, position_);
  if (!got) return got.error();
  window_start_ = position_;
  window_length_ = *got;
  if (*got == 0) return base::absent;
  return base::present;
}

base::Result<std::size_t> InputFile::read(void* buffer, std::size_t n) {
  if (!file_.valid()) return base::Error{"cannot read", "the file is not open"};
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (buffered() > 0) {
      std::string_view bytes = take_buffered(n - done);
      std::memcpy(out + done, bytes.data(), bytes.size());
      done += bytes.size();
    } else if (n - done >= kBufferSize) {
      // A large read goes straight to the caller's memory.
      if (interrupted()) return interruption_error();
      const std::size_t wanted = readable(n - done);
      if (wanted == 0) break;
      base::Result<std::size_t> got = file_system().read_at(file_.get(), out + done, wanted, position_);
      if (!got) return got.error();
      position_ += *got;
      done += *got;
      if (*got < wanted) break;
    } else {
      base::Found<> more = refill();
      if (more.failed()) return more.error();
      if (more.absent()) break;
    }
  }
  return done;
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

base::Status FileSink::fail(base::Error error) {
  if (!failure_) failure_ = std::move(error);
  return *failure_;
}

base::Status FileSink::flush() {
  if (failure_) return *failure_;
  if (buffered_ == 0) return {};
  base::Status done = file_system().write(file_.get(), buffer_.get(), buffered_);
  buffered_ = 0;
  if (!done) return fail(done.error());
  return {};
}

base::Status FileSink::write(const void* data, std::size_t n) {
  if (failure_) return *failure_;
  if (!file_.valid()) return fail({"cannot write", "the file is not open"});
  if (interrupted()) return fail(interruption_error());
  const char* in = static_cast<const char*>(data);
  if (buffered_ + n > kBufferSize) {
    if (base::Status flushed = flush(); !flushed) return flushed;
    if (n >= kBufferSize) {  // a large write goes straight to the file
      base::Status done = file_system().write(file_.get(), in, n);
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
  constexpr std::uint64_t kWritebackStep = 1 << 20;
  not_yet_on_its_way_ += n;
  if (!bound_for_disk_ || not_yet_on_its_way_ < kWritebackStep) return;
  if (flush()) file_system().start_writeback(file_.get());
  not_yet_on_its_way_ = 0;
}

base::Result<std::uint64_t> FileSink::copy_from(base::ByteSource& from, std::uint64_t n) {
  if (auto* file = dynamic_cast<InputFile*>(&from)) return copy_from_file(*file, n);
  return ByteSink::copy_from(from, n);
}

base::Result<std::uint64_t> FileSink::copy_from_file(InputFile& from, std::uint64_t n) {
  // What the input has buffered goes first, then the operating system
  // copies the rest of a long stretch in steps, and the buffered path
  // takes over wherever it cannot. An interruption is seen between steps:
  // small ones, so a run ends at once whatever it copies, at no cost a
  // large merge can measure.
  constexpr std::uint64_t kKernelStep = 64 << 10;
  std::uint64_t copied = 0;
  auto write_buffered = [&]() -> base::Status {
    std::string_view bytes = from.take_buffered(n - copied);
    copied += bytes.size();
    return bytes.empty() ? base::Status{} : write(bytes.data(), bytes.size());
  };
  if (base::Status done = write_buffered(); !done) return done.error();
  // A stretch of less than a megabyte costs the operating system more to
  // copy by itself, a step at a time, than to read into the buffer along
  // with its neighbours (measured on ext4, which copies without sharing
  // blocks: members of 100 KB merged 15 % faster through the buffer).
  constexpr std::uint64_t kShortestKernelCopy = 1 << 20;
  if (n - copied >= kShortestKernelCopy) {
    if (base::Status flushed = flush(); !flushed) return flushed.error();
    while (copied < n) {
      if (interrupted()) return fail(interruption_error()).error();
      const std::uint64_t step = from.readable(static_cast<std::size_t>(std::min(n - copied, kKernelStep)));
      if (step == 0) break;
      const std::uint64_t moved = file_system().copy_in_kernel(from.handle(), from.position(), file_.get(), step);
      if (moved == 0) break;  // the end of the input, or a case for the buffered copy
      from.skip(moved);
      copied += moved;
      wrote(moved);
    }
  }
  while (copied < n) {
    base::Found<> more = from.refill();
    if (more.failed()) return more.error().as(base::Failure::cannot_read);
    if (more.absent()) break;
    if (base::Status done = write_buffered(); !done) return done.error();
  }
  return copied;
}

std::optional<Identity> standard_output_file() {
  base::Result<platform::FileStatus> status = file_system().status_of(platform::standard_output_handle());
  if (!status || status->kind != Kind::regular) return std::nullopt;
  return status->identity;
}

std::size_t files_to_hold_open() {
  constexpr std::size_t kReserve = 64;
  const std::size_t limit = platform::files_the_process_may_open();
  return limit > kReserve ? limit - kReserve : 0;
}

// --- ReplacementFile ---

namespace {

// Creating the file a dangling link names is how a program comes to write
// where its user never meant it to: refused, as cp refuses it.
constexpr const char* kLinkToNothing = "it is a link to a file that does not exist";

// An existing file the user may not write is said to be so: nothing
// failed to be made.
base::Error read_only_refusal() { return {"it is read-only; not replaced", "", base::Failure::read_only}; }

base::Error name_taken() {
  return {"cannot replace", "another file has taken its name meanwhile", base::Failure::replaced};
}

// What took the target's name after the file written was given it is
// another file: told, never taken for success.
base::Error written_file_swapped() {
  return {"cannot replace", "another file was put in the place of the one written", base::Failure::replaced};
}

// How many names a new private folder tries before it gives up: a folder
// that holds all of them, or where each was swapped as it was made, holds
// what someone put there on purpose.
constexpr int kHiddenNameTries = 100;

// A name ending that no file in the folder is likely to have already.
std::string random_ending() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  std::string ending;
  for (int i = 0; i < 6; ++i) ending += kLetters[random() % (sizeof kLetters - 1)];
  return ending;
}

// A private folder beside the target, under a hidden name of its own.
base::Result<TemporaryFolder> make_staging_folder(const WorkFolder& folder, const std::string& target) {
  for (int attempt = 0; attempt < kHiddenNameTries; ++attempt) {
    base::Found<TemporaryFolder> made = TemporaryFolder::make(folder, "." + target + "." + random_ending());
    if (made.found()) return std::move(made).value();
    // A folder another user moved away as it was made, putting another in
    // its place, is left to that user: the next name is tried.
    if (made.failed() && !made.error().is(base::Failure::replaced)) return made.error().within("cannot create a new file");
  }
  return base::Error{"cannot create a new file", "every name tried was taken"};
}

}  // namespace

base::Status check_name_to_write(const std::string& name) {
  // A path that ends in a separator names its folder ("."), never made:
  // what is there is judged as any folder is, not written.
  if (name == "." || name == "..") return {};
  if (std::optional<std::string_view> why = dos::why_not_a_file_name(name))
    return base::Error{"cannot create", std::string(*why), base::Failure::not_a_name};
  return {};
}

base::Result<WriteTarget> target_for_writing(Location where) {
  if (base::Status usable = check_name_to_write(where.name); !usable) return usable.error();
  base::Result<platform::Resolved> resolved = file_system().resolve_in(where.folder.folder(), where.name);
  if (!resolved) return resolved.error();
  switch (resolved->found.kind) {
    case platform::Kind::missing:
      if (resolved->through_link) return base::Error{"cannot replace", kLinkToNothing};
      break;
    case platform::Kind::regular:
      break;
    default:
      return base::Error{"cannot replace", "not a regular file"};
  }
  if (resolved->elsewhere) where.folder = WorkFolder::adopt(std::move(*resolved->elsewhere));
  return WriteTarget{std::move(where.folder), std::move(resolved->name), std::move(where.shown), resolved->found};
}

base::Result<WriteTarget> target_for_writing(std::string_view dos_path) {
  base::Result<Location> where = locate(dos_path);
  if (!where) return where.error();
  return target_for_writing(std::move(where.value()));
}

ReplacementFile::~ReplacementFile() { abandon(); }

base::Status ReplacementFile::begin(std::string_view dos_target) {
  base::Result<WriteTarget> target = target_for_writing(dos_target);
  if (!target) return target.error();
  return begin(std::move(target.value()));
}

base::Status ReplacementFile::begin(WriteTarget target) { return start(std::move(target), platform::Durability::synced); }

base::Status ReplacementFile::begin_new(const WorkFolder& folder, const std::string& name) {
  return start({folder, name, folder.shown(name), {}}, platform::Durability::unsynced);
}

base::Status ReplacementFile::start(WriteTarget target, platform::Durability durability) {
  abandon();
  if (target.found.kind != platform::Kind::missing)
    if (base::Status writable = file_system().check_may_write_in(target.folder.folder(), target.name); !writable)
      return writable.error().is(base::Failure::read_only) ? read_only_refusal() : writable;
  target_ = std::move(target);
  durability_ = durability;
  if (base::Status created = create_file(); !created) {
    target_.reset();
    return created;
  }
  return {};
}

base::Status ReplacementFile::create_file() {
  platform::FileSystem& host = file_system();
  // A file that commit() syncs goes to the disk as it is written.
  const bool bound_for_disk = durability_ == platform::Durability::synced;
  // A new name is best given to a file made without one, which nobody
  // else can open, let alone swap, before it is complete.
  if (target_->found.kind == platform::Kind::missing) {
    base::Found<platform::Handle> unnamed = host.create_unnamed_in(target_->folder.folder());
    if (unnamed.failed()) return unnamed.error();
    if (unnamed.found()) {
      unnamed_ = true;
      reset(std::move(unnamed).value(), bound_for_disk);
      return {};
    }
  }
  base::Result<TemporaryFolder> staging = make_staging_folder(target_->folder, target_->name);
  if (!staging) return staging.error();
  staging_.emplace(std::move(staging.value()));
  base::Found<platform::Handle> file = host.create_new_in(staging_->folder(), target_->name);
  if (file.failed()) return file.error();
  if (file.absent()) return base::Error{"cannot create a new file", "its private folder was not empty"};
  staged_ = true;
  reset(std::move(file).value(), bound_for_disk);
  return {};
}

base::Status ReplacementFile::take_name() {
  platform::FileSystem& host = file_system();
  const platform::Folder& folder = target_->folder.folder();
  if (unnamed_) {
    base::Found<> linked = host.link_new_in(file_.get(), folder, target_->name, durability_);
    if (linked.failed()) return linked.error();
    return linked.found() ? base::Status() : base::Status(name_taken());
  }
  if (target_->found.kind == platform::Kind::missing) {
    base::Found<> renamed = host.rename_new_in(staging_->folder(), target_->name, folder, target_->name, durability_);
    if (renamed.failed()) return renamed.error();
    if (renamed.absent()) return name_taken();
    staged_ = false;
    return told_unless_written();
  }
  return replace_target();
}

base::Found<> ReplacementFile::holds_the_file_written(const platform::Folder& folder, const std::string& name) const {
  const base::Result<platform::FileStatus> now = file_system().status_in(folder, name);
  if (!now) return now.error();
  if (now->kind == platform::Kind::regular && now->identity == written_) return base::present;
  return base::absent;
}

base::Status ReplacementFile::told_unless_written() const {
  const base::Found<> written = holds_the_file_written(target_->folder.folder(), target_->name);
  // The step itself went through: a look that fails is no sign of another
  // file.
  return written.absent() ? base::Status(written_file_swapped()) : base::Status();
}

base::Status ReplacementFile::replace_target() {
  platform::FileSystem& host = file_system();
  const platform::Folder& folder = target_->folder.folder();
  const platform::Folder& staging = staging_->folder();
  const std::string& name = target_->name;
  auto is_target = [this](const base::Result<platform::FileStatus>& now) {
    return now && now->kind == target_->found.kind && now->identity == target_->found.identity;
  };
  base::Found<> swapped = host.exchange_in(staging, name, folder, name);
  if (swapped.failed()) return swapped.error();
  if (swapped.found()) {
    staged_ = false;
    // The target's name should now hold the file written. Anything else (a
    // file renamed onto it since) is told and left as it is, and so is the
    // old file, kept in the private folder, which the message names.
    const base::Found<> written = holds_the_file_written(folder, name);
    if (written.absent()) {
      staging_->keep();
      base::Error swapped_out = written_file_swapped();
      swapped_out.reason += "; the old file is kept as " + staging_->shown(name);
      return swapped_out;
    }
    // The private folder holds what the target's name held: the old file,
    // which goes, or another file renamed onto the name before the swap,
    // which goes back, and the new file with it, to be removed; and so do
    // both when a look fails.
    const base::Result<platform::FileStatus> old = host.status_in(staging, name);
    base::Status kept = written.failed() ? base::Status(written.error())
                        : !old          ? base::Status(old.error())
                        : is_target(old) ? host.remove_in(staging, name)
                                         : base::Status(name_taken());
    if (kept) return {};
    if (base::Found<> back = host.exchange_in(staging, name, folder, name); back.failed()) return back.error();
    staged_ = true;
    return kept;
  }
  // The name must still lead where it did: a file put in its place
  // meanwhile is not the one to replace.
  if (!is_target(host.status_in(folder, name))) return name_taken();
  if (base::Status renamed = host.rename_in(staging, name, folder, name); !renamed) return renamed;
  staged_ = false;
  // Too late to undo, but never taken for success.
  return told_unless_written();
}

base::Status ReplacementFile::commit() {
  if (!target_) return fail({"cannot write", "nothing to commit"});
  platform::FileSystem& host = file_system();
  std::optional<std::uint32_t> permissions = permissions_;
  if (!permissions && target_->found.kind != platform::Kind::missing && lends_permissions(target_->found))
    permissions = target_->found.permissions;
  base::Status done = flush();
  if (done && durability_ == platform::Durability::synced) done = host.sync(file_.get());
  // A file made without a name already has a new file's permissions.
  if (done && (permissions || !unnamed_)) done = host.set_permissions(file_.get(), permissions);
  // What the file written is, to know it again under the target's name; a
  // file made without a name is linked in through its handle, itself.
  if (done && !unnamed_) {
    base::Result<platform::FileStatus> written = host.status_of(file_.get());
    if (written) written_ = written->identity;
    else done = written.error();
  }
  // Windows renames nothing over a file that is open; a file without a
  // name is linked in through its handle, and closed after.
  if (!unnamed_) file_.reset();
  if (done && interrupted()) done = interruption_error();
  if (done) done = take_name();
  file_.reset();
  if (!done) {
    abandon();
    return fail(done.error());
  }
  target_->folder.note_created(target_->name);
  abandon();
  return {};
}

void ReplacementFile::abandon() {
  // A file without a name goes with its handle; one in its private folder
  // with the folder, closed first, as Windows removes no file held open.
  file_.reset();
  if (staging_ && staged_) (void)file_system().remove_in(staging_->folder(), target_->name);
  staging_.reset();
  staged_ = false;
  unnamed_ = false;
  target_.reset();
}

// --- Rewrite ---

base::Result<Rewrite> open_for_rewrite(Location where) {
  InputFile file;
  if (base::Status opened = file.open(where); !opened) {
    // A name that is a link, and leads nowhere: nothing is read, and nothing
    // will be written there either.
    if (opened.error().is(base::Failure::missing) && where.seen.kind == platform::Kind::link)
      return base::Error{kLinkToNothing, "", base::Failure::missing};
    return opened.error();
  }
  return Rewrite(std::move(file), std::move(where));
}

base::Result<WriteTarget> Rewrite::target() {
  base::Result<WriteTarget> target = target_for_writing(std::move(where_));
  if (!target) return target;
  // What the name leads to now must be what was opened and read.
  if (target->found.identity != file_.status().identity)
    return base::Error{"it was replaced as it was opened", "", base::Failure::replaced};
  return target;
}

}  // namespace host
