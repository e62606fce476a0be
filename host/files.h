// Files on the host, each opened once, relative to a folder held open
// (folders.h), and read and written through that opening. A DOS-form path
// (see path.h) given here is resolved once, as folders.h describes.
// Failures come back as Errors (result.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/folders.h"
#include "host/platform.h"
#include "base/stream.h"

namespace host {

// A file opened for binary reading, through a buffer of its own. A seek
// only notes where the next read starts: one that lands inside what was
// read last costs no call to the host, which keeps walks that hop about
// inside a small region of an archive cheap. It is read no further than
// the size it had when it was opened: a file that grows meanwhile, or a
// pseudo-file that reports no size and never ends, reads to that size.
class InputFile final : public base::ByteSource {
 public:
  InputFile() = default;
  InputFile(InputFile&&) = default;
  InputFile& operator=(InputFile&&) = default;

  // Only a regular file opens (a link to one too); anything else is a file
  // that cannot be.
  base::Status open(std::string_view dos_path);
  base::Status open(const Location& where);
  base::Status open_in(const WorkFolder& folder, std::string_view name);
  // The same for a name as the folder spells it (one its listing gave),
  // opened without a look-up.
  base::Status open_exactly_in(const WorkFolder& folder, const std::string& name);
  // The same, a final link followed only when asked, and nothing opened
  // for reading until it is seen to be a regular file (platform.h, Look):
  // for a file of a folder others may write in, judged from this opening.
  base::Status open_listed_in(const WorkFolder& folder, const std::string& name, Links links);
  // What the file was when it was opened.
  const platform::FileStatus& status() const { return status_; }
  // Lets go of the file: Windows renames nothing over a file that is open,
  // so a file is closed before its replacement takes its name.
  void close() { file_.reset(); }
  base::Result<std::size_t> read(void* buffer, std::size_t n) override;
  void seek(std::uint64_t position) override { position_ = position; }
  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return status_.size; }

 private:
  // A file sink copies from the buffer, and past it inside the operating
  // system, without a trip through a buffer of its own.
  friend class FileSink;
  static constexpr std::size_t kBufferSize = 64 * 1024;

  base::Status adopt(base::Result<platform::OpenedFile> opened);
  // What is buffered at the position, at most n bytes, and moves past it.
  std::string_view take_buffered(std::uint64_t n);
  // Refills the buffer from the position; absent at the end of the file.
  base::Found<> refill();
  // How many bytes from the position on are left to read, at most n.
  std::size_t readable(std::size_t n) const;
  // Moves the position on by bytes consumed without this object.
  void skip(std::uint64_t n) { position_ += n; }
  platform::NativeHandle handle() const { return file_.get(); }
  // How many of the buffered bytes lie at and after position_.
  std::size_t buffered() const;

  platform::Handle file_;
  platform::FileStatus status_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t position_ = 0;  // where the next read starts
  // buffer_ holds the file's bytes from window_start_ on, window_length_ of them.
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

// A file being written, buffered, for ReplacementFile. After the first failure nothing more is written and every later
// call reports that failure. An interruption (interruption.h) stops it too.
class FileSink : public base::ByteSink {
 public:
  base::Status write(const void* data, std::size_t n) override;
  // From an InputFile, the bytes move inside the operating system where
  // they can (no trip through this program's memory).
  base::Result<std::uint64_t> copy_from(base::ByteSource& from, std::uint64_t n) override;
  // Whether a write has failed: tells a failure of the input apart from
  // one of this file after a copy.
  bool has_failed() const { return failure_.has_value(); }

 protected:
  FileSink() = default;
  ~FileSink() override = default;
  // Starts over on a newly opened file; `bound_for_disk` asks for its data
  // to go to the disk as it comes, for a file that is synced at the end.
  void reset(platform::Handle file, bool bound_for_disk);
  base::Status flush();
  base::Status fail(base::Error error);

  platform::Handle file_;
  std::optional<base::Error> failure_;

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  void wrote(std::uint64_t n);
  base::Result<std::uint64_t> copy_from_file(InputFile& from, std::uint64_t n);

  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
  bool bound_for_disk_ = false;
  std::uint64_t not_yet_on_its_way_ = 0;
};

// Where a replacement of a file goes: the file a name finally leads to,
// through links whose owner may be trusted (folders.h), in its folder held
// open; and what was there then, which the replacement checks again before
// it takes the name.
struct WriteTarget {
  WorkFolder folder;
  std::string name;
  std::string shown;  // the name as the user gave it
  platform::FileStatus found;  // Kind::missing or Kind::regular
};

// Whether a file may be written under the name, judged by the one rule
// for names (dos/safe_names.h) before anything is made, on every host
// alike: refused as "cannot create: <why>" (not_a_name). An existing file
// is judged too, since its replacement is made under the name; where
// Win32 drops the dots and blanks ending a typed name, the one looked up
// is the existing file's own.
base::Status check_name_to_write(const std::string& name);

// The target for replacing what the location names, the name resolved once
// (platform.h, resolve_in). Refused: a link owned by another user (neither
// the running user nor root), anywhere on the way, as the kernel refuses to
// follow one in a shared sticky folder, but in any folder, for a game
// folder may be shared without the sticky bit; a link to nothing; a name
// check_name_to_write refuses; and anything but a regular file
// (a folder, a FIFO, a device, a socket, or a link to one).
base::Result<WriteTarget> target_for_writing(Location where);
// The same for a DOS-form path.
base::Result<WriteTarget> target_for_writing(std::string_view dos_path);

// A file that is read and then replaced by what is made of it: opened
// once, held open while it is read, and replaced only while its name still
// leads to the file that was opened.
class Rewrite {
 public:
  InputFile& file() { return file_; }
  // Where the replacement goes, once (target_for_writing): the file that
  // was opened. Another file that has taken the name since is refused with
  // "it was replaced as it was opened" (Failure::replaced).
  base::Result<WriteTarget> target();

 private:
  friend base::Result<Rewrite> open_for_rewrite(Location where);
  Rewrite(InputFile file, Location where) : file_(std::move(file)), where_(std::move(where)) {}

  InputFile file_;
  Location where_;
};

// Opens what the location names for reading, a final link followed, to be
// rewritten; a failure is the opening's, or for a link that leads nowhere
// "it is a link to a file that does not exist".
base::Result<Rewrite> open_for_rewrite(Location where);

// The regular file that standard output writes to, if it writes to one
// (a shell's > FILE): an archive written there must not pack it.
std::optional<Identity> standard_output_file();

// How many files a program may hold open at once beyond those it needs for
// itself (its folders, the archives it reads, the file it writes): the
// host's limit less a reserve, none when the limit is lower.
std::size_t files_to_hold_open();

// The permissions a copy of a file gets that its owner may always replace:
// the file's own, writable by the owner (POSIX: u+w; Windows: without the
// read-only attribute).
using platform::writable_by_owner;
using platform::lends_permissions;

// A safe replacement of a file: the new content goes to a new file that
// no other user can reach by a name, which commit() flushes to disk and
// puts in the target's place, whose name is kept, and its permission bits
// too when the target lends them (lends_permissions: the user's own,
// written by others no more than the umask allows); any other replacement
// takes those of any new file (the umask's). The new file is made without
// a name where the host can (Linux: O_TMPFILE) and the target does not
// exist; otherwise in a private folder made for it beside the target (mode
// 0700, held open, so that another user who may rename in the target's
// folder can neither swap nor reach the file), and moved from there onto
// the target in one rename. Until then the target is untouched; without a
// commit the new file and its folder are removed again, also when the
// program unwinds after an interruption or a failed write (a full disk, a
// file-size limit). A target that did not exist is never replaced: the new
// file takes its name only while nothing has it, in one step.
class ReplacementFile final : public FileSink {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() override;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Fails, touching nothing, when the target exists and the user may not
  // write it: for a file that is read-only to the user (its permissions,
  // its attribute, a read-only file system) the whole message is "it is
  // read-only; not replaced" (Failure::read_only), told within the
  // target's name and no other step.
  base::Status begin(WriteTarget target);
  base::Status begin(std::string_view dos_target);
  // A complete new file `name` of the folder (a name a look-up found
  // free): made without a name where the host can (Linux: O_TMPFILE), or
  // in a private folder beside it, and given `name` only once complete,
  // not synced (as tar and cp leave the files they make). A name that
  // something has taken meanwhile is left as it is, and commit() fails as
  // Failure::replaced.
  base::Status begin_new(const WorkFolder& folder, const std::string& name);
  // The new file's permissions, in place of the target's (a backup takes
  // those of the file it backs up, where it lends them); without them and
  // without a target that lends its own, those of a newly created file.
  void set_permissions(std::uint32_t permissions) { permissions_ = permissions; }
  // Puts the new file in the target's place, unless the target's name now
  // leads to another file than it did at begin(): then nothing is replaced
  // (Failure::replaced). Where the host swaps two names in one step
  // (Linux's RENAME_EXCHANGE), the two are swapped and what the private
  // folder then holds is checked to be the old target: another file that
  // took the target's name at any moment before is swapped back,
  // untouched. Elsewhere the name is checked just before the rename, which
  // leaves a moment between the two in which a file renamed onto the name
  // is replaced. Either way the target's name is then checked to lead to
  // the file written; anything else is told (Failure::replaced), never
  // taken for success.
  base::Status commit();

 private:
  base::Status start(WriteTarget target, platform::Durability durability);
  base::Status create_file();
  base::Status take_name();
  base::Status replace_target();
  // Whether the name leads to the file written: found, absent (another
  // file), or failed to tell.
  base::Found<> holds_the_file_written(const platform::Folder& folder, const std::string& name) const;
  // Whether the target's name leads to it after the step that gave it the
  // name: nothing when it does (or when the look itself fails, which is no
  // sign of another file); else the failure that says so.
  base::Status told_unless_written() const;
  void abandon();

  platform::Durability durability_ = platform::Durability::synced;
  std::optional<WriteTarget> target_;
  // The private folder that holds the new file, under the target's name,
  // until it takes the target's place; none for a file made without a
  // name.
  std::optional<TemporaryFolder> staging_;
  bool staged_ = false;  // the private folder holds the new file
  bool unnamed_ = false;
  platform::Identity written_;  // of the file written
  std::optional<std::uint32_t> permissions_;
};

}  // namespace host
