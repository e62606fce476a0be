// The Windows host layer on a real file system (under Wine in CI): folders
// held open, names looked up and resolved in them, files created, replaced
// and read. Each test works in a scratch folder of its own in the current
// folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos/text.h"
#include "hooked_platform.h"
#include "host/files.h"
#include "host/platform.h"
#include "host/windows/windows_platform.h"

namespace host::platform::windows {
namespace {

FileSystem& host() { return native_file_system(); }

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path of the tests, in the system's UTF-16.
std::wstring w(const std::string& path) { return to_wide(path, path).value(); }

// The extended form of a path, which takes every name as it is (Win32
// would trim a name's trailing space).
std::string extended(const std::string& path) {
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(w(path).c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return path;
  return "\\\\?\\" + to_utf8(std::wstring_view(full, length), path).value();
}

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};

// Removes a folder (an extended path) and all in it, read-only files too.
void remove_extended_tree(const std::string& path) {
  WIN32_FIND_DATAW found;
  const HANDLE first = FindFirstFileW(w(path + "\\*").c_str(), &found);
  if (first != INVALID_HANDLE_VALUE) {
    const std::unique_ptr<void, SearchCloser> search(first);
    do {
      const std::string name = to_utf8(found.cFileName, path).value();
      if (name == "." || name == "..") continue;
      const std::string inner = path + "\\" + name;
      SetFileAttributesW(w(inner).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        remove_extended_tree(inner);
      else
        DeleteFileW(w(inner).c_str());
    } while (FindNextFileW(search.get(), &found));
  }
  RemoveDirectoryW(w(path).c_str());
}

void remove_tree(const std::string& path) { remove_extended_tree(extended(path)); }

std::string read_all(NativeHandle file, std::size_t n, std::uint64_t position = 0) {
  std::string bytes(n, '\0');
  base::Result<std::size_t> got = host().read_at(file, bytes.data(), n, position);
  if (!got) return "(failed: " + got.error().message() + ")";
  bytes.resize(*got);
  return bytes;
}

std::vector<std::string> names_of(Folder& folder) {
  base::Result<std::vector<ListedEntry>> entries = host().list(folder);
  std::vector<std::string> names;
  if (entries)
    for (const ListedEntry& entry : *entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

class WindowsPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::string("host_windows_test.") + std::to_string(GetCurrentProcessId()) + "." + test->name();
    remove_tree(scratch_);
    ASSERT_TRUE(CreateDirectoryW(w(scratch_).c_str(), nullptr)) << scratch_;
    base::Result<Folder> root = host().open_root("");
    ASSERT_TRUE(root) << root.error().message();
    base::Result<Folder> folder = host().open_folder_in(*root, scratch_, Links::follow);
    ASSERT_TRUE(folder) << folder.error().message();
    folder_ = std::move(folder.value());
  }
  void TearDown() override {
    folder_.handle.reset();
    remove_tree(scratch_);
  }

  // The path of a name of the scratch folder, for the system's own calls.
  std::string at(const std::string& name) const { return scratch_ + "\\" + name; }

  std::string scratch_;
  Folder folder_;
};

TEST_F(WindowsPlatform, FoldersOpenFromARootAndListEveryEntry) {
  write_file(at("a.txt"), "hello");
  ASSERT_TRUE(CreateDirectoryW(w(at("sub")).c_str(), nullptr));
  write_file(at("sub\\inner.txt"), "x");
  write_file(at("hidden.txt"), "");
  ASSERT_TRUE(SetFileAttributesW(w(at("hidden.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN));

  base::Result<std::vector<ListedEntry>> entries = host().list(folder_);
  ASSERT_TRUE(entries) << entries.error().message();
  auto entry = [&](const std::string& name) -> std::optional<ListedEntry> {
    for (const ListedEntry& e : *entries)
      if (e.name == name) return e;
    return std::nullopt;
  };
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "a.txt", "hidden.txt", "sub"}));
  ASSERT_TRUE(entry("a.txt") && entry("sub") && entry("hidden.txt"));
  EXPECT_EQ(entry("a.txt")->kind, Kind::regular);
  EXPECT_FALSE(entry("a.txt")->hidden);
  EXPECT_EQ(entry("sub")->kind, Kind::folder);
  EXPECT_TRUE(entry("hidden.txt")->hidden);

  // A folder in it, by any case of its name; the same folder from the
  // drive's root, one name at a time.
  base::Result<Folder> sub = host().open_folder_in(folder_, "SUB", Links::dont_follow);
  ASSERT_TRUE(sub) << sub.error().message();
  EXPECT_EQ(names_of(*sub), (std::vector<std::string>{".", "..", "inner.txt"}));
  wchar_t current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_GT(length, 3u);
  const std::string absolute = to_utf8(std::wstring_view(current, length), "").value() + "\\" + scratch_ + "\\sub";
  base::Result<Folder> walked = host().open_root(absolute.substr(0, 3));
  ASSERT_TRUE(walked) << walked.error().message();
  for (std::size_t start = 3; start < absolute.size() && walked;) {
    const std::size_t end = std::min(absolute.find('\\', start), absolute.size());
    walked = host().open_folder_in(*walked, absolute.substr(start, end - start), Links::follow);
    start = end + 1;
  }
  ASSERT_TRUE(walked) << walked.error().message();
  base::Result<FileStatus> one = host().status_of(sub->handle.get());
  base::Result<FileStatus> other = host().status_of(walked->handle.get());
  ASSERT_TRUE(one && other);
  EXPECT_EQ(one->identity, other->identity);

  // What is no folder, or nothing, tells which.
  for (Links links : {Links::follow, Links::dont_follow}) {
    base::Result<Folder> file = host().open_folder_in(folder_, "a.txt", links);
    ASSERT_FALSE(file);
    EXPECT_TRUE(file.error().is(base::Failure::not_a_folder)) << file.error().message();
    EXPECT_FALSE(file.error().is(base::Failure::missing));
    base::Result<Folder> nothing = host().open_folder_in(folder_, "nothing", links);
    ASSERT_FALSE(nothing);
    EXPECT_TRUE(nothing.error().is(base::Failure::missing)) << nothing.error().message();
    EXPECT_FALSE(nothing.error().is(base::Failure::not_a_folder));
  }
}

TEST_F(WindowsPlatform, StatusInTellsWhatANameIs) {
  write_file(at("a.txt"), "hello");
  ASSERT_TRUE(CreateDirectoryW(w(at("sub")).c_str(), nullptr));
  // Made through the extended form: Win32 would trim the name's space.
  write_file(extended(at("")) + "trailing ", "kept as named");
  ASSERT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "a.txt", "sub", "trailing "}));
  const struct {
    const char* name;
    Kind kind;
    std::uint64_t size;
  } cases[] = {
      {"a.txt", Kind::regular, 5},
      {"A.TXT", Kind::regular, 5},
      {"trailing ", Kind::regular, 13},  // not "trailing", which Win32 would trim it to
      {"sub", Kind::folder, 0},
      {".", Kind::folder, 0},
      {"nothing", Kind::missing, 0},
      {"trailing", Kind::missing, 0},
  };
  for (const auto& c : cases) {
    base::Result<FileStatus> status = host().status_in(folder_, c.name);
    ASSERT_TRUE(status) << c.name << ": " << status.error().message();
    EXPECT_EQ(status->kind, c.kind) << c.name;
    if (c.kind == Kind::regular) {
      EXPECT_EQ(status->size, c.size) << c.name;
    }
    EXPECT_TRUE(status->trusted_owner) << c.name;
    // A name that is no link resolves to itself, in the folder asked.
    base::Result<Resolved> resolved = host().resolve_in(folder_, c.name);
    ASSERT_TRUE(resolved) << c.name << ": " << resolved.error().message();
    EXPECT_FALSE(resolved->elsewhere) << c.name;
    EXPECT_EQ(resolved->name, c.name);
    EXPECT_EQ(resolved->found.kind, c.kind) << c.name;
    EXPECT_EQ(resolved->found.identity, status->identity) << c.name;
    EXPECT_FALSE(resolved->through_link) << c.name;
  }
  // The identity is the file's, whichever way it is asked for.
  base::Result<FileStatus> named = host().status_in(folder_, "a.txt");
  base::Result<OpenedFile> open = host().open_read_in(folder_, "a.txt", Links::dont_follow, Look::after_opening);
  ASSERT_TRUE(named && open);
  EXPECT_EQ(open->status.kind, Kind::regular);
  EXPECT_EQ(open->status.size, 5u);
  base::Result<FileStatus> opened = host().status_of(open->handle.get());
  ASSERT_TRUE(opened);
  EXPECT_EQ(named->identity, opened->identity);
  EXPECT_EQ(named->identity, open->status.identity);
  EXPECT_NE(named->identity, host().status_in(folder_, "sub")->identity);
  open->handle.reset();

  // The name with its space is the one removed.
  base::Status removed = host().remove_in(folder_, "trailing ");
  EXPECT_TRUE(removed) << removed.error().message();
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "a.txt", "sub"}));
}

// A link is resolved to the folder that holds what it leads to, held, and
// the name there; a link to nothing is told apart from nothing at all.
TEST_F(WindowsPlatform, LinksResolveToTheFolderAndNameTheyLeadTo) {
  ASSERT_TRUE(CreateDirectoryW(w(at("real")).c_str(), nullptr));
  write_file(at("real\\target.txt"), "linked");
  // Relative to the folder that holds each link; made by the user alone
  // where Windows lets anyone make a link.
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  const struct {
    const char* link;
    const char* target;
    DWORD flags;
  } links[] = {
      {"to_file", "real\\target.txt", 0},
      {"to_nothing", "real\\gone.txt", 0},
      {"to_folder", "real", SYMBOLIC_LINK_FLAG_DIRECTORY},
  };
  for (const auto& l : links)
    if (!CreateSymbolicLinkW(w(at(l.link)).c_str(), w(l.target).c_str(), l.flags | kUnprivileged) &&
        !CreateSymbolicLinkW(w(at(l.link)).c_str(), w(l.target).c_str(), l.flags))
      GTEST_SKIP() << "no symbolic links here (error " << GetLastError() << ")";
  for (const auto& l : links)
    if (host().status_in(folder_, l.link)->kind != Kind::link)
      GTEST_SKIP() << "no symbolic links here: CreateSymbolicLink made no link of " << l.link;

  base::Result<Folder> real = host().open_folder_in(folder_, "real", Links::dont_follow);
  ASSERT_TRUE(real) << real.error().message();
  const base::Result<FileStatus> real_status = host().status_of(real->handle.get());
  const base::Result<FileStatus> target_status = host().status_in(*real, "target.txt");
  ASSERT_TRUE(real_status && target_status);

  base::Result<Resolved> to_file = host().resolve_in(folder_, "to_file");
  ASSERT_TRUE(to_file) << to_file.error().message();
  EXPECT_TRUE(to_file->through_link);
  EXPECT_EQ(to_file->name, "target.txt");
  EXPECT_EQ(to_file->found.kind, Kind::regular);
  EXPECT_EQ(to_file->found.identity, target_status->identity);
  ASSERT_TRUE(to_file->elsewhere);
  Folder& elsewhere = *to_file->elsewhere;
  EXPECT_EQ(host().status_of(elsewhere.handle.get())->identity, real_status->identity);
  EXPECT_EQ(host().status_in(elsewhere, to_file->name)->identity, target_status->identity) << elsewhere.path;
  EXPECT_EQ(names_of(elsewhere), (std::vector<std::string>{".", "..", "target.txt"}));

  base::Result<Resolved> to_nothing = host().resolve_in(folder_, "to_nothing");
  ASSERT_TRUE(to_nothing) << to_nothing.error().message();
  EXPECT_TRUE(to_nothing->through_link);
  EXPECT_EQ(to_nothing->found.kind, Kind::missing);
  EXPECT_FALSE(to_nothing->elsewhere);

  base::Result<Resolved> to_folder = host().resolve_in(folder_, "to_folder");
  ASSERT_TRUE(to_folder) << to_folder.error().message();
  EXPECT_TRUE(to_folder->through_link);
  EXPECT_EQ(to_folder->found.kind, Kind::folder);
  EXPECT_EQ(to_folder->found.identity, real_status->identity);

  // Followed only when asked, for opening as for holding.
  base::Result<OpenedFile> read = host().open_read_in(folder_, "to_file", Links::follow, Look::after_opening);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read_all(read->handle.get(), 16), "linked");
  EXPECT_FALSE(host().open_read_in(folder_, "to_file", Links::dont_follow, Look::after_opening));
  base::Result<Folder> followed = host().open_folder_in(folder_, "to_folder", Links::follow);
  ASSERT_TRUE(followed) << followed.error().message();
  EXPECT_EQ(names_of(*followed), (std::vector<std::string>{".", "..", "target.txt"}));
  base::Result<Folder> itself = host().open_folder_in(folder_, "to_folder", Links::dont_follow);
  ASSERT_FALSE(itself);
  EXPECT_TRUE(itself.error().is(base::Failure::not_a_folder)) << itself.error().message();
}

TEST_F(WindowsPlatform, NewFolderOnlyWhereTheNameIsFreeAndHeldOnceMade) {
  write_file(at("file"), "");
  ASSERT_TRUE(CreateDirectoryW(w(at("folder")).c_str(), nullptr));
  for (const char* taken : {"file", "folder", "FOLDER"}) {
    for (FolderAccess access : {FolderAccess::private_to_user, FolderAccess::as_any_new_folder}) {
      base::Found<> made = host().make_folder_in(folder_, taken, access);
      ASSERT_FALSE(made.failed()) << taken << ": " << made.error().message();
      EXPECT_TRUE(made.absent()) << taken;
    }
  }
  EXPECT_EQ(read_file(at("file")), "");
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "file", "folder"}));

  base::Found<> made = host().make_folder_in(folder_, "dir2", FolderAccess::private_to_user);
  ASSERT_TRUE(made.found()) << (made.failed() ? made.error().message() : "taken");
  base::Result<Folder> dir = host().open_folder_in(folder_, "dir2", Links::dont_follow);
  ASSERT_TRUE(dir) << dir.error().message();
  EXPECT_EQ(names_of(*dir), (std::vector<std::string>{".", ".."}));
  // While held, no one can remove or rename it.
  EXPECT_FALSE(RemoveDirectoryW(w(at("dir2")).c_str()));
  EXPECT_FALSE(MoveFileW(w(at("dir2")).c_str(), w(at("moved")).c_str()));
  base::Result<FileStatus> status = host().status_of(dir->handle.get());
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, Kind::folder);
  EXPECT_TRUE(status->owned_by_user);
  EXPECT_EQ(host().status_in(folder_, "dir2")->identity, status->identity);

  // Once let go of, it goes only while empty.
  dir->handle.reset();
  write_file(at("dir2\\inner.txt"), "x");
  EXPECT_FALSE(host().remove_folder_in(folder_, "dir2"));
  EXPECT_EQ(read_file(at("dir2\\inner.txt")), "x");
  ASSERT_TRUE(DeleteFileW(w(at("dir2\\inner.txt")).c_str()));
  base::Status removed = host().remove_folder_in(folder_, "DIR2");
  EXPECT_TRUE(removed) << removed.error().message();
  EXPECT_EQ(host().status_in(folder_, "dir2")->kind, Kind::missing);
  // A file is no folder to remove.
  EXPECT_FALSE(host().remove_folder_in(folder_, "file"));
  EXPECT_EQ(host().status_in(folder_, "file")->kind, Kind::regular);
}

TEST_F(WindowsPlatform, OnlyRegularFilesOpenOrAreCreated) {
  ASSERT_TRUE(CreateDirectoryW(w(at("sub")).c_str(), nullptr));
  write_file(at("sub\\inner.txt"), "x");
  write_file(at("old.txt"), "old contents");
  // A folder or a device neither opens nor resolves to a file to write.
  for (const char* name : {"sub", "NUL", "CON"}) {
    EXPECT_FALSE(host().open_read_in(folder_, name, Links::follow, Look::after_opening)) << name;
    EXPECT_FALSE(host().open_read_in(folder_, name, Links::dont_follow, Look::after_opening)) << name;
    base::Result<Resolved> resolved = host().resolve_in(folder_, name);
    EXPECT_TRUE(!resolved || (resolved->found.kind != Kind::regular && resolved->found.kind != Kind::missing)) << name;
  }
  EXPECT_EQ(host().status_in(folder_, "sub")->kind, Kind::folder);
  EXPECT_EQ(read_file(at("sub\\inner.txt")), "x");
  base::Result<OpenedFile> missing = host().open_read_in(folder_, "nothing", Links::follow, Look::after_opening);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(base::Failure::missing)) << missing.error().message();

  // A new file is made only where nothing has the name, in any case: what
  // has it is left as it was.
  for (const char* taken : {"sub", "old.txt", "OLD.TXT"}) {
    base::Found<Handle> file = host().create_new_in(folder_, taken);
    ASSERT_FALSE(file.failed()) << taken << ": " << file.error().message();
    EXPECT_TRUE(file.absent()) << taken;
  }
  EXPECT_EQ(read_file(at("old.txt")), "old contents");
  EXPECT_EQ(read_file(at("sub\\inner.txt")), "x");
  base::Found<Handle> file = host().create_new_in(folder_, "new.txt");
  ASSERT_TRUE(file.found()) << (file.failed() ? file.error().message() : "taken");
  ASSERT_TRUE(host().write(file->get(), "abc", 3));
  file->reset();
  EXPECT_EQ(read_file(at("new.txt")), "abc");

  // A read-only file may not be written, in any case of its name: it
  // keeps its bytes and its attribute.
  write_file(at("locked.txt"), "kept");
  ASSERT_TRUE(SetFileAttributesW(w(at("locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  for (const char* name : {"locked.txt", "LOCKED.TXT"}) {
    base::Status writable = host().check_may_write_in(folder_, name);
    ASSERT_FALSE(writable) << name;
    EXPECT_TRUE(writable.error().message().starts_with("may not write: ")) << writable.error().message();
  }
  EXPECT_EQ(read_file(at("locked.txt")), "kept");
  EXPECT_TRUE(GetFileAttributesW(w(at("locked.txt")).c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(WindowsPlatform, NewFileRenamedOverExistingOnes) {
  write_file(at("target.txt"), "old");
  // As a replacement does it: asked whether the target may be written,
  // then a new file renamed over it.
  auto replace = [&](const std::string& bytes) -> base::Status {
    if (base::Status writable = host().check_may_write_in(folder_, "target.txt"); !writable) return writable;
    const std::string name = ".target.txt.abc123";
    base::Found<Handle> file = host().create_new_in(folder_, name);
    if (!file.found()) return file.failed() ? file.error() : base::Error{"test", name + " is taken"};
    EXPECT_TRUE(host().write(file->get(), bytes.data(), bytes.size()));
    EXPECT_TRUE(host().sync(file->get()));
    file->reset();
    base::Status renamed = host().rename_in(folder_, name, folder_, "target.txt");
    if (!renamed) {
      EXPECT_TRUE(host().remove_in(folder_, name));
    }
    return renamed;
  };

  base::Status first = replace("new");
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(read_file(at("target.txt")), "new");
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "target.txt"}));

  // Not over a file that is still open: the name keeps the old bytes, and
  // nothing else is left.
  base::Result<OpenedFile> reader = host().open_read_in(folder_, "target.txt", Links::dont_follow, Look::after_opening);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(replace("held"));
  EXPECT_EQ(read_all(reader->handle.get(), 16), "new");
  reader->handle.reset();
  EXPECT_EQ(read_file(at("target.txt")), "new");
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "target.txt"}));
  base::Status second = replace("newer");
  ASSERT_TRUE(second) << second.error().message();
  EXPECT_EQ(read_file(at("target.txt")), "newer");

  // A read-only file is not replaced, open or not.
  ASSERT_TRUE(SetFileAttributesW(w(at("target.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  for (bool held : {false, true}) {
    base::Result<OpenedFile> holder =
        held ? host().open_read_in(folder_, "target.txt", Links::dont_follow, Look::after_opening) : base::Result<OpenedFile>(OpenedFile{});
    ASSERT_TRUE(holder);
    EXPECT_FALSE(replace("refused")) << held;
    holder->handle.reset();
    EXPECT_EQ(read_file(at("target.txt")), "newer") << held;
    EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "target.txt"})) << held;
  }
}

// A new file takes a name only where nothing has it, in any case: a name
// taken is no failure, and leaves both files as they were.
TEST_F(WindowsPlatform, NewFileRenamedOnlyToAFreeName) {
  auto make = [&](const std::string& name, const std::string& bytes) {
    base::Found<Handle> file = host().create_new_in(folder_, name);
    ASSERT_TRUE(file.found()) << name;
    EXPECT_TRUE(host().write(file->get(), bytes.data(), bytes.size()));
  };
  const std::string first = ".new.txt.first0", second = ".new.txt.secnd0";
  make(first, "first");
  base::Found<> renamed = host().rename_new_in(folder_, first, folder_, "new.txt", Durability::unsynced);
  ASSERT_FALSE(renamed.failed()) << renamed.error().message();
  EXPECT_TRUE(renamed.found());
  make(second, "second");
  for (const char* taken : {"new.txt", "NEW.TXT"}) {
    base::Found<> refused = host().rename_new_in(folder_, second, folder_, taken, Durability::synced);
    ASSERT_FALSE(refused.failed()) << taken << ": " << refused.error().message();
    EXPECT_TRUE(refused.absent()) << taken;
  }
  EXPECT_EQ(read_file(at("new.txt")), "first");
  EXPECT_EQ(read_file(at(second)), "second");
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", second, "new.txt"}));
}

TEST_F(WindowsPlatform, ReadOnlyAttributeStandsForThePermissions) {
  const struct {
    DWORD permissions;
    DWORD without;
  } cases[] = {
      {FILE_ATTRIBUTE_READONLY, 0},
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
      {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(writable_by_owner(c.permissions), c.without) << c.permissions;

  // A read-only file: the user may not write it, and a copy given its
  // permissions less the read-only attribute can be written.
  write_file(at("records.txt"), "x");
  ASSERT_TRUE(SetFileAttributesW(w(at("records.txt")).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  base::Result<FileStatus> records = host().status_in(folder_, "records.txt");
  ASSERT_TRUE(records);
  EXPECT_TRUE(records->permissions & FILE_ATTRIBUTE_READONLY);
  const base::Status refused = host().check_may_write_in(folder_, "records.txt");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is(base::Failure::read_only)) << refused.error().message();
  EXPECT_TRUE(host().check_may_write_in(folder_, "nothing"));

  const std::string name = ".records.000.abc123";
  base::Found<Handle> copy = host().create_new_in(folder_, name);
  ASSERT_TRUE(copy.found());
  ASSERT_TRUE(host().set_permissions(copy->get(), writable_by_owner(records->permissions)));
  copy->reset();
  const DWORD attributes = GetFileAttributesW(w(at(name)).c_str());
  EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY) << attributes;
  EXPECT_TRUE(host().check_may_write_in(folder_, name));
}

TEST(WindowsNames, ConvertedExactlyOrRefusedNeverBentToAnotherName) {
  // Names of every plane come and go unchanged.
  const struct {
    std::string utf8;
    std::wstring utf16;
  } kept[] = {
      {"", L""},
      {"ATLANTA", L"ATLANTA"},
      {"Caf\xc3\xa9", L"Caf\u00e9"},
      {"\xc4\x80TLANTA", L"\u0100TLANTA"},
      {"\xe8\xa1\xa8", L"\u8868"},
      {"\xf0\x9f\x8f\x81" "Flag", L"\xd83c\xdfc1" L"Flag"},
  };
  for (const auto& c : kept) {
    base::Result<std::wstring> wide = to_wide(c.utf8, "test");
    ASSERT_TRUE(wide) << c.utf8 << ": " << wide.error().message();
    EXPECT_EQ(*wide, c.utf16) << c.utf8;
    base::Result<std::string> utf8 = to_utf8(c.utf16, "test");
    ASSERT_TRUE(utf8) << c.utf8 << ": " << utf8.error().message();
    EXPECT_EQ(*utf8, c.utf8);
  }

  // An unpaired surrogate, first, last or alone, which a Windows name may
  // hold and UTF-8 cannot: a failure that says so, never a '?'.
  for (const std::wstring& unpaired : {std::wstring(L"\xd800") + L"x", L"x" + std::wstring(L"\xdc00"), std::wstring(L"\xdbff")}) {
    base::Result<std::string> utf8 = to_utf8(unpaired, "cannot list");
    ASSERT_FALSE(utf8) << *utf8;
    EXPECT_EQ(utf8.error().message(), "cannot list: the name holds an unpaired surrogate, which no UTF-8 name can hold");
  }
  // Bytes that are no UTF-8 (Latin-1, a surrogate spelt in UTF-8, a
  // sequence cut short): refused, and no call is made on another name.
  for (const std::string& bytes : {std::string("\xe9t\xe9"), std::string("\xed\xa0\x80"), std::string("\xe8\xa1")}) {
    base::Result<std::wstring> wide = to_wide(bytes, "cannot open");
    ASSERT_FALSE(wide) << bytes;
    EXPECT_EQ(wide.error().message(), "cannot open: the name is not valid UTF-8");
  }
}

// The names Win32 takes for a device, in any folder and with any
// extension, and none else; the names the file system takes for one
// another, beyond A-Z too, and none else.
TEST(WindowsNames, DevicesAndFoldedCase) {
  for (const wchar_t* device : {L"nul", L"tracks\\NUL", L"tracks\\nul.txt", L"AUX", L"PRN", L"COM1", L"LPT9", L"CON",
                                L"CONIN$"})
    EXPECT_TRUE(names_a_device(device)) << to_utf8(device, "").value();
  for (const wchar_t* name : {L"tracks\\ok", L"nulx", L"COM0", L"tracks\\nul\\records.txt", L"\\\\?\\C:\\nul"})
    EXPECT_FALSE(names_a_device(name)) << to_utf8(name, "").value();

  const struct {
    const char* a;
    const char* b;
    bool alike;
  } cases[] = {
      {"oval.trk", "OVAL.TRK", true},
      {"\xc3\xa4x.txt", "\xc3\x84X.TXT", true},       // äx, ÄX
      {"\xc4\x81tlanta", "\xc4\x80TLANTA", true},     // ā, Ā
      {"\xc4\x80TLANTA", "ATLANTA", false},             // Ā, A
      {"\xc3\xa9", "e", false},                         // é, e
      {"same", "same", false},                            // no two names
  };
  for (const auto& c : cases) EXPECT_EQ(folded_alike(c.a, c.b), c.alike) << c.a << " " << c.b;
}

TEST(WindowsConsole, TextIsShownAsTheCharactersItSpells) {
  // What a console is given: the characters themselves, a byte that is no
  // UTF-8 as U+FFFD rather than as a character of some code page.
  const struct {
    std::string utf8;
    std::wstring shown;
  } cases[] = {
      {"", L""},
      {"ATLANTA RACET 175.334mph(31.250)\r\n", L"ATLANTA RACET 175.334mph(31.250)\r\n"},
      {"tracks\\Caf\xc3\xa9\\records.txt", L"tracks\\Caf\u00e9\\records.txt"},
      {"\xc4\x80TLANTA \xce\x95\xce\x9b\xce\x9b\xce\x91\xce\xa3 \xe6\x9d\xb1\xe4\xba\xac \xe8\xa1\xa8",
       L"\u0100TLANTA \u0395\u039b\u039b\u0391\u03a3 \u6771\u4eac \u8868"},
      {"\xf0\x9f\x8f\x81" "Flag", L"\xd83c\xdfc1" L"Flag"},
      {"\xe9t\xe9", L"\ufffdt\ufffd"},
      {"x\x80y", L"x\ufffdy"},
  };
  for (const auto& c : cases) EXPECT_EQ(console_text(c.utf8), c.shown) << c.utf8;

  // A file or a pipe is no console: the programs write their bytes there.
  OwnedHandle file(CreateFileW(L"console_test.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  ASSERT_TRUE(file.valid());
  EXPECT_FALSE(is_console(file.get()));
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  const OwnedHandle reader(read_end), writer(write_end);
  EXPECT_FALSE(is_console(writer.get()));
  EXPECT_FALSE(is_console(INVALID_HANDLE_VALUE));
}

TEST_F(WindowsPlatform, NamesOfAnyScriptAreTheFilesOfThatName) {
  // Side by side: a name and the one an ANSI code page would bend it to.
  for (const char* name : {"\xc4\x80TLANTA", "ATLANTA", "\xf0\x9f\x8f\x81" "Flag", "\xe8\xa1\xa8"}) {
    base::Found<Handle> file = host().create_new_in(folder_, name);
    ASSERT_TRUE(file.found()) << name << ": " << (file.failed() ? file.error().message() : "taken");
    ASSERT_TRUE(host().write(file->get(), name, std::string(name).size()));
  }
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "ATLANTA", "\xc4\x80TLANTA",
                                                         "\xe8\xa1\xa8", "\xf0\x9f\x8f\x81" "Flag"}));
  for (const char* name : {"\xc4\x80TLANTA", "ATLANTA", "\xf0\x9f\x8f\x81" "Flag", "\xe8\xa1\xa8"}) {
    base::Result<OpenedFile> file = host().open_read_in(folder_, name, Links::follow, Look::after_opening);
    ASSERT_TRUE(file) << name << ": " << file.error().message();
    EXPECT_EQ(read_all(file->handle.get(), 64), name);
  }
  // A name that is no UTF-8 opens nothing and creates nothing.
  EXPECT_TRUE(host().create_new_in(folder_, "\xe9t\xe9").failed());
  EXPECT_FALSE(host().open_read_in(folder_, "\xc4", Links::follow, Look::after_opening));
  EXPECT_FALSE(host().status_in(folder_, "\xc4"));
  EXPECT_FALSE(host().resolve_in(folder_, "\xc4"));
  EXPECT_EQ(names_of(folder_).size(), 6u);
}

TEST_F(WindowsPlatform, PathsPastWin32sLimitGoInTheExtendedForm) {
  // Folders of 100 characters, one in another, to past 1,000 characters.
  std::vector<Folder> chain;
  Folder* deepest = &folder_;
  for (int k = 0; k < 10; ++k) {
    const std::string name(100, 'd');
    base::Found<> made = host().make_folder_in(*deepest, name, FolderAccess::private_to_user);
    ASSERT_TRUE(made.found()) << k << ": " << (made.failed() ? made.error().message() : "taken");
    base::Result<Folder> opened = host().open_folder_in(*deepest, name, Links::dont_follow);
    ASSERT_TRUE(opened) << k << ": " << opened.error().message();
    chain.push_back(std::move(opened.value()));
    deepest = &chain.back();
  }
  ASSERT_GT(deepest->path.size(), 1000u);
  // Short paths stay as they are, relative ones too; long ones are full
  // paths in the extended form, "." resolved by Win32 before.
  EXPECT_EQ(path_in(folder_, "x.txt", "test").value(), w(at("x.txt")));
  EXPECT_EQ(path_in(folder_, ".", "test").value(), w(at(".")));
  const std::wstring file = path_in(*deepest, "x.txt", "test").value();
  EXPECT_TRUE(file.starts_with(L"\\\\?\\")) << file.size();
  EXPECT_TRUE(file.ends_with(L"\\" + w(std::string(100, 'd')) + L"\\x.txt"));
  const std::wstring itself = path_in(*deepest, ".", "test").value();
  EXPECT_TRUE(itself.starts_with(L"\\\\?\\") && itself.ends_with(w(std::string(100, 'd'))));

  // Everything the seam does there.
  base::Found<Handle> created = host().create_new_in(*deepest, "x.txt");
  ASSERT_TRUE(created.found()) << (created.failed() ? created.error().message() : "taken");
  ASSERT_TRUE(host().write(created->get(), "deep", 4));
  created->reset();
  EXPECT_EQ(names_of(*deepest), (std::vector<std::string>{".", "..", "x.txt"}));
  EXPECT_EQ(host().status_in(*deepest, "X.TXT")->size, 4u);
  EXPECT_EQ(host().resolve_in(*deepest, "X.TXT")->found.size, 4u);
  EXPECT_EQ(host().status_in(*deepest, ".")->kind, Kind::folder);
  EXPECT_TRUE(host().rename_in(*deepest, "x.txt", *deepest, "y.txt"));
  base::Result<OpenedFile> read = host().open_read_in(*deepest, "y.txt", Links::follow, Look::after_opening);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read_all(read->handle.get(), 16), "deep");
  read->handle.reset();
  EXPECT_TRUE(host().remove_in(*deepest, "y.txt"));
  EXPECT_EQ(names_of(*deepest), (std::vector<std::string>{".", ".."}));
}

// Windows swaps no two names in one step: a replacement looks at its
// target's name just before MoveFileExW. Another file renamed onto the name
// at any call up to that look stays, and the commit fails as replaced; one
// renamed there between the look and the rename is replaced, the moment
// docs/hosts.md tells of; one renamed there after it replaces the new file,
// and the look that follows the rename tells it until the commit is done.
TEST_F(WindowsPlatform, AFileRenamedOntoAReplacementsTargetIsKeptUntilTheLastLook) {
  auto begun = [&](ReplacementFile& out) {
    write_file(at("T.DAT"), "old");
    ASSERT_TRUE(out.begin(at("T.DAT")));
    ASSERT_TRUE(dos::write_line(out, "new"));
  };
  std::vector<std::string> calls;
  {
    ReplacementFile out;
    begun(out);
    testing_support::HookedPlatform counting;
    counting.after = [&](int, std::string_view call) { calls.emplace_back(call); };
    ASSERT_TRUE(out.commit());
  }
  // The last look: the status of the target's name after the swap that
  // Windows cannot make.
  const auto swap_tried = std::find(calls.begin(), calls.end(), "exchange_in");
  ASSERT_NE(swap_tried, calls.end());
  const auto look = std::find(swap_tried, calls.end(), "status_in");
  ASSERT_NE(look, calls.end());
  const int last_look = static_cast<int>(look - calls.begin()) + 1;
  const auto renamed = std::find(look, calls.end(), "rename_in");
  ASSERT_NE(renamed, calls.end());
  const int rename = static_cast<int>(renamed - calls.begin()) + 1;
  // The look after the rename, that the target's name leads to the file
  // written.
  const int look_after = static_cast<int>(std::find(renamed, calls.end(), "status_in") - calls.begin()) + 1;
  for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
    ReplacementFile out;
    begun(out);
    testing_support::HookedPlatform host;
    host.after = [&](int call, std::string_view) {
      if (call != n) return;
      write_file(at("other"), "theirs");
      ASSERT_TRUE(MoveFileExW(w(at("other")).c_str(), w(at("T.DAT")).c_str(), MOVEFILE_REPLACE_EXISTING));
    };
    const base::Status committed = out.commit();
    const std::string now = read_file(at("T.DAT"));
    if (n < last_look) {
      EXPECT_FALSE(committed) << "call " << n;
      EXPECT_EQ(now, "theirs") << "call " << n;
    } else if (n < rename) {
      EXPECT_TRUE(committed) << "call " << n;
      EXPECT_EQ(now, "new\r\n") << "call " << n;
    } else {
      EXPECT_EQ(committed.ok(), n >= look_after) << "call " << n;
      EXPECT_EQ(now, "theirs") << "call " << n;
    }
    EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "T.DAT"})) << "call " << n;
  }
}

}  // namespace
}  // namespace host::platform::windows
