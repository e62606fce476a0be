#include "host/files.h"

#include <algorithm>
#include <cstring>

#include "host/interruption.h"
#include "host/path.h"

namespace host {

namespace {

using platform::file_system;
using platform::kMostLinks;

}  // namespace

// --- InputFile ---

base::Status InputFile::adopt(base::Result<platform::Handle> opened) {
  if (!opened) return opened.error();
  base::Result<platform::FileStatus> status = file_system().status_of(opened->get());
  if (!status) return status.error().within("cannot open");
  file_ = std::move(opened.value());
  status_ = *status;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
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
  return adopt(file_system().open_read_in(where.folder.folder(), where.name, Links::follow));
}

base::Status InputFile::open_in(const WorkFolder& folder, std::string_view name) {
  return adopt(file_system().open_read_in(folder.folder(), folder.spelling(name), Links::follow));
}

base::Status InputFile::open_exactly_in(const WorkFolder& folder, const std::string& name) {
  return adopt(file_system().open_read_in(folder.folder(), name, Links::follow));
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

base::Result<bool> InputFile::refill() {
  if (interrupted()) return interruption_error();
  const std::size_t wanted = readable(kBufferSize);
  base::Result<std::size_t> got = wanted == 0 ? base::Result<std::size_t>(0) : file_system().read_at(file_.get(), buffer_.get(), wanted, position_);
  if (!got) return got.error();
  window_start_ = position_;
  window_length_ = *got;
  return *got > 0;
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
      base::Result<bool> more = refill();
      if (!more) return more.error();
      if (!*more) break;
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
  // A short stretch costs the operating system more to copy by itself
  // than to read into the buffer along with its neighbours.
  if (n - copied >= kBufferSize) {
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
    base::Result<bool> more = from.refill();
    if (!more) return more.error().as(base::Failure::cannot_read);
    if (!*more) break;
    if (base::Status done = write_buffered(); !done) return done.error();
  }
  return copied;
}

// --- OutputFile ---

OutputFile::~OutputFile() { (void)close(); }

namespace {

// A file that is not there yet is not created under a name that ends in a
// dot or a blank where Win32 drops them (Windows): no Windows tool could
// open or remove it by that name.
base::Status check_new_name(const std::string& name) {
  if (platform::host_path_rules().trims_name_ends && ends_in_dot_or_blank(name))
    return base::Error{"cannot create", "the name ends in a dot or a blank, which Windows tools drop",
                       base::Failure::not_a_name};
  return {};
}

}  // namespace

base::Status OutputFile::create(std::string_view dos_path) {
  (void)close();
  base::Result<Location> where = locate(dos_path);
  if (!where) return where.error().within("cannot create");
  if (where->seen.kind == platform::Kind::missing)
    if (base::Status usable = check_new_name(where->name); !usable) return usable;
  // Creating the file a dangling link names is how a program comes to
  // write where its user never meant it to: refused, as cp refuses it.
  base::Result<platform::FileStatus> itself = where->status(Links::dont_follow);
  if (itself && itself->kind == platform::Kind::link)
    if (base::Result<platform::FileStatus> named = where->status(Links::follow); named && named->kind == platform::Kind::missing)
      return base::Error{"cannot create", "it is a link to a file that does not exist"};
  base::Result<platform::Handle> file = file_system().create_in(where->folder.folder(), where->name, Links::follow);
  if (!file) return file.error();
  reset(std::move(file.value()), false);
  return {};
}

base::Status OutputFile::create_in(const WorkFolder& folder, const std::string& name) {
  (void)close();
  base::Result<platform::Handle> file = file_system().create_in(folder.folder(), name, Links::dont_follow);
  if (!file) return file.error();
  folder.note_created(name);
  reset(std::move(file.value()), false);
  return {};
}

base::Status OutputFile::close() {
  if (!file_.valid()) return failure_ ? base::Status(*failure_) : base::Status();
  base::Status flushed = flush();
  file_.reset();
  return flushed;
}

// --- ReplacementFile ---

base::Result<WriteTarget> target_for_writing(Location where) {
  bool through_link = false;
  for (int links = 0; links <= kMostLinks; ++links) {
    // What the name was when it was looked up; each link's target as it is
    // reached.
    base::Result<platform::FileStatus> found = through_link ? where.status(Links::dont_follow) : where.seen;
    if (!found) return found.error();
    switch (found->kind) {
      case platform::Kind::missing:
        if (through_link) return base::Error{"cannot replace", "it is a link to a file that does not exist"};
        if (base::Status usable = check_new_name(where.name); !usable) return usable.error();
        [[fallthrough]];
      case platform::Kind::regular:
        return WriteTarget{std::move(where.folder), std::move(where.name), std::move(where.shown), found.value()};
      case platform::Kind::link:
        break;
      default:
        return base::Error{"cannot replace", "not a regular file"};
    }
    base::Result<std::string> text = file_system().read_link_in(where.folder.folder(), where.name);
    if (!text) return text.error();
    // The link's text leads on from the folder that holds the link, or
    // from the root when it begins there; it is not a DOS path.
    const RootedPath split = split_root(*text, platform::host_path_rules());
    if (split.names.empty()) return base::Error{"cannot replace", "not a regular file"};
    base::Result<WorkFolder> folder = split.root.empty() ? where.folder.duplicate() : WorkFolder::open_root(split.root);
    for (std::size_t k = 0; k + 1 < split.names.size() && folder; ++k)
      folder = folder->open_folder_exactly(split.names[k]);
    if (!folder) return folder.error().within("cannot follow the link");
    where.folder = std::move(folder.value());
    where.name = split.names.back();
    through_link = true;
  }
  return base::Error{"cannot replace", "it leads through too many links"};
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
  base::Result<WorkFolder> held = folder.duplicate();
  if (!held) return held.error();
  return start({std::move(held.value()), name, folder.shown(name), {}}, platform::Durability::unsynced);
}

base::Status ReplacementFile::start(WriteTarget target, platform::Durability durability) {
  abandon();
  platform::FileSystem& host = file_system();
  if (target.found.kind != platform::Kind::missing)
    if (base::Status writable = host.check_may_write_in(target.folder.folder(), target.name); !writable) return writable;
  base::Result<platform::Handle> file = host.create_unique_in(target.folder.folder(), "." + target.name + ".", temp_name_);
  if (!file) return file.error();
  target_ = std::move(target);
  durability_ = durability;
  // A file that commit() syncs goes to the disk as it is written.
  reset(std::move(file.value()), durability == platform::Durability::synced);
  return {};
}

namespace {

base::Error name_taken() {
  return {"cannot replace", "another file has taken its name meanwhile", base::Failure::replaced};
}

}  // namespace

base::Status ReplacementFile::take_name() {
  platform::FileSystem& host = file_system();
  if (target_->found.kind == platform::Kind::missing) {
    base::Result<bool> renamed = host.rename_new_in(target_->folder.folder(), temp_name_, target_->name, durability_);
    if (!renamed) return renamed.error();
    return *renamed ? base::Status() : base::Status(name_taken());
  }
  // The name must still lead where it did: a file put in its place
  // meanwhile is not the one to replace.
  base::Result<platform::FileStatus> now = target_->folder.status(target_->name, Links::dont_follow);
  if (!now) return now.error();
  if (now->kind != target_->found.kind || now->identity != target_->found.identity) return name_taken();
  return host.rename_in(target_->folder.folder(), temp_name_, target_->name);
}

base::Status ReplacementFile::commit() {
  if (!target_) return fail({"cannot write", "nothing to commit"});
  platform::FileSystem& host = file_system();
  std::optional<std::uint32_t> permissions = permissions_;
  // Another user's file lends its bits to no file of this user's: an
  // attacker's 0666 file would make the user's new bytes readable by all.
  if (!permissions && target_->found.kind != platform::Kind::missing && target_->found.owned_by_user)
    permissions = target_->found.permissions;
  base::Status done = flush();
  if (done && durability_ == platform::Durability::synced) done = host.sync(file_.get());
  if (done) done = host.set_permissions(file_.get(), permissions);
  file_.reset();
  if (done && interrupted()) done = interruption_error();
  if (done) done = take_name();
  if (!done) {
    abandon();
    return fail(done.error());
  }
  target_->folder.note_created(target_->name);
  temp_name_.clear();
  target_.reset();
  return {};
}

void ReplacementFile::abandon() {
  file_.reset();
  if (target_ && !temp_name_.empty()) (void)file_system().remove_in(target_->folder.folder(), temp_name_);
  temp_name_.clear();
  target_.reset();
}

// --- Rewrite ---

base::Result<Rewrite> open_for_rewrite(Location where) {
  InputFile file;
  if (base::Status opened = file.open(where); !opened) return opened.error();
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
