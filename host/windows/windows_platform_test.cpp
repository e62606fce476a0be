// The Windows host layer on a real file system (under Wine in CI): folders
// held open, names looked up in them, files created, replaced and read
// through duplicated handles. Each test works in a scratch folder of its
// own in the current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

std::vector<std::string> names_of(const Folder& folder) {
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
    base::Result<Folder> folder = host().open_folder_in(*root, scratch_);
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
  EXPECT_EQ(entry("a.txt")->size, 5u);
  EXPECT_FALSE(entry("a.txt")->hidden);
  EXPECT_EQ(entry("sub")->kind, Kind::folder);
  EXPECT_TRUE(entry("hidden.txt")->hidden);

  // A folder in it, by any case of its name; the same folder from the
  // drive's root, one name at a time.
  base::Result<Folder> sub = host().open_folder_in(folder_, "SUB");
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
    walked = host().open_folder_in(*walked, absolute.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_TRUE(walked) << walked.error().message();
  base::Result<FileStatus> one = host().status_of(sub->handle.get());
  base::Result<FileStatus> other = host().status_of(walked->handle.get());
  ASSERT_TRUE(one && other);
  EXPECT_EQ(one->identity, other->identity);

  // What is no folder, or nothing, tells which.
  base::Result<Folder> file = host().open_folder_in(folder_, "a.txt");
  ASSERT_FALSE(file);
  EXPECT_TRUE(file.error().is(base::Failure::not_a_folder)) << file.error().message();
  EXPECT_FALSE(file.error().is(base::Failure::missing));
  base::Result<Folder> nothing = host().open_folder_in(folder_, "nothing");
  ASSERT_FALSE(nothing);
  EXPECT_TRUE(nothing.error().is(base::Failure::missing)) << nothing.error().message();
  EXPECT_FALSE(nothing.error().is(base::Failure::not_a_folder));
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
    for (Links links : {Links::dont_follow, Links::follow}) {
      base::Result<FileStatus> status = host().status_in(folder_, c.name, links);
      ASSERT_TRUE(status) << c.name << ": " << status.error().message();
      EXPECT_EQ(status->kind, c.kind) << c.name;
      if (c.kind == Kind::regular) {
        EXPECT_EQ(status->size, c.size) << c.name;
      }
      EXPECT_TRUE(status->trusted_owner) << c.name;
    }
  }
  // The identity is the file's, whichever way it is asked for.
  base::Result<FileStatus> named = host().status_in(folder_, "a.txt", Links::dont_follow);
  base::Result<Handle> open = host().open_read_in(folder_, "a.txt", Links::dont_follow);
  ASSERT_TRUE(named && open);
  base::Result<FileStatus> opened = host().status_of(open->get());
  ASSERT_TRUE(opened);
  EXPECT_EQ(named->identity, opened->identity);
  EXPECT_NE(named->identity, host().status_in(folder_, "sub", Links::dont_follow)->identity);
  open->reset();

  // The name with its space is the one removed.
  base::Status removed = host().remove_in(folder_, "trailing ");
  EXPECT_TRUE(removed) << removed.error().message();
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "a.txt", "sub"}));
}

TEST_F(WindowsPlatform, PrivateFolderOnlyWhereTheNameIsFreeAndHeldOnceMade) {
  write_file(at("file"), "");
  ASSERT_TRUE(CreateDirectoryW(w(at("folder")).c_str(), nullptr));
  for (const char* taken : {"file", "folder", "FOLDER"}) {
    base::Result<std::optional<Folder>> made = host().make_private_folder_in(folder_, taken);
    ASSERT_TRUE(made) << taken << ": " << made.error().message();
    EXPECT_FALSE(*made) << taken;
  }
  EXPECT_EQ(read_file(at("file")), "");
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "file", "folder"}));

  base::Result<std::optional<Folder>> made = host().make_private_folder_in(folder_, "dir2");
  ASSERT_TRUE(made) << made.error().message();
  ASSERT_TRUE(*made);
  Folder dir = std::move(**made);
  EXPECT_EQ(names_of(dir), (std::vector<std::string>{".", ".."}));
  // While held, no one can remove or rename it.
  EXPECT_FALSE(RemoveDirectoryW(w(at("dir2")).c_str()));
  EXPECT_FALSE(MoveFileW(w(at("dir2")).c_str(), w(at("moved")).c_str()));
  base::Result<FileStatus> status = host().status_of(dir.handle.get());
  ASSERT_TRUE(status);
  EXPECT_EQ(status->kind, Kind::folder);
  EXPECT_EQ(host().status_in(folder_, "dir2", Links::dont_follow)->identity, status->identity);

  // Once let go of, it goes only as the folder it was.
  dir.handle.reset();
  EXPECT_FALSE(host().remove_folder_in(folder_, "dir2", host().status_in(folder_, "folder", Links::dont_follow)->identity));
  EXPECT_EQ(host().status_in(folder_, "dir2", Links::dont_follow)->kind, Kind::folder);
  base::Status removed = host().remove_folder_in(folder_, "dir2", status->identity);
  EXPECT_TRUE(removed) << removed.error().message();
  EXPECT_EQ(host().status_in(folder_, "dir2", Links::dont_follow)->kind, Kind::missing);
}

TEST_F(WindowsPlatform, OnlyRegularFilesOpenOrAreCreated) {
  ASSERT_TRUE(CreateDirectoryW(w(at("sub")).c_str(), nullptr));
  write_file(at("sub\\inner.txt"), "x");
  write_file(at("old.txt"), "old contents");
  for (const char* name : {"sub", "NUL", "CON"}) {
    EXPECT_FALSE(host().create_in(folder_, name, Links::dont_follow)) << name;
    EXPECT_FALSE(host().create_in(folder_, name, Links::follow)) << name;
    EXPECT_FALSE(host().open_read_in(folder_, name, Links::follow)) << name;
  }
  EXPECT_EQ(host().status_in(folder_, "sub", Links::dont_follow)->kind, Kind::folder);
  EXPECT_EQ(read_file(at("sub\\inner.txt")), "x");
  base::Result<Handle> missing = host().open_read_in(folder_, "nothing", Links::follow);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(base::Failure::missing)) << missing.error().message();

  // A regular file is emptied and written; a new one is made.
  for (const char* name : {"old.txt", "new.txt"}) {
    base::Result<Handle> file = host().create_in(folder_, name, Links::dont_follow);
    ASSERT_TRUE(file) << name << ": " << file.error().message();
    ASSERT_TRUE(host().write(file->get(), "abc", 3));
    file->reset();
    EXPECT_EQ(read_file(at(name)), "abc") << name;
  }

  // A read-only file is not written over, as it is not renamed over: it
  // keeps its bytes and its attribute.
  write_file(at("locked.txt"), "kept");
  ASSERT_TRUE(SetFileAttributesW(w(at("locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  for (Links links : {Links::dont_follow, Links::follow}) {
    base::Result<Handle> file = host().create_in(folder_, "LOCKED.TXT", links);
    ASSERT_FALSE(file);
    EXPECT_TRUE(file.error().message().starts_with("cannot create: ")) << file.error().message();
  }
  EXPECT_EQ(read_file(at("locked.txt")), "kept");
  EXPECT_TRUE(GetFileAttributesW(w(at("locked.txt")).c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(WindowsPlatform, UniqueFileRenamedOverExistingOnes) {
  write_file(at("target.txt"), "old");
  auto replace = [&](const std::string& bytes) -> base::Status {
    std::string name;
    base::Result<Handle> file = host().create_unique_in(folder_, ".target.txt.", name);
    if (!file) return file.error();
    EXPECT_TRUE(name.starts_with(".target.txt.")) << name;
    EXPECT_EQ(name.size(), std::string(".target.txt.").size() + 6) << name;
    EXPECT_TRUE(host().write(file->get(), bytes.data(), bytes.size()));
    EXPECT_TRUE(host().sync(file->get()));
    file->reset();
    base::Status renamed = host().rename_in(folder_, name, "target.txt");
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
  base::Result<Handle> reader = host().open_read_in(folder_, "target.txt", Links::dont_follow);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(replace("held"));
  EXPECT_EQ(read_all(reader->get(), 16), "new");
  reader->reset();
  EXPECT_EQ(read_file(at("target.txt")), "new");
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "target.txt"}));
  base::Status second = replace("newer");
  ASSERT_TRUE(second) << second.error().message();
  EXPECT_EQ(read_file(at("target.txt")), "newer");

  // A read-only file is not replaced, open or not.
  ASSERT_TRUE(SetFileAttributesW(w(at("target.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
  for (bool held : {false, true}) {
    base::Result<Handle> holder = held ? host().open_read_in(folder_, "target.txt", Links::dont_follow) : base::Result<Handle>(Handle());
    ASSERT_TRUE(holder);
    EXPECT_FALSE(replace("refused")) << held;
    holder->reset();
    EXPECT_EQ(read_file(at("target.txt")), "newer") << held;
    EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "target.txt"})) << held;
  }
}

// A new file takes a name only where nothing has it, in any case: a name
// taken is no failure, and leaves both files as they were.
TEST_F(WindowsPlatform, UniqueFileRenamedOnlyToAFreeName) {
  auto make = [&](const std::string& bytes) {
    std::string name;
    base::Result<Handle> file = host().create_unique_in(folder_, ".new.txt.", name);
    EXPECT_TRUE(file && host().write(file->get(), bytes.data(), bytes.size()));
    return name;
  };
  const std::string first = make("first");
  base::Result<bool> renamed = host().rename_new_in(folder_, first, "new.txt", Durability::unsynced);
  ASSERT_TRUE(renamed) << renamed.error().message();
  EXPECT_TRUE(*renamed);
  const std::string second = make("second");
  for (const char* taken : {"new.txt", "NEW.TXT"}) {
    renamed = host().rename_new_in(folder_, second, taken, Durability::synced);
    ASSERT_TRUE(renamed) << taken << ": " << renamed.error().message();
    EXPECT_FALSE(*renamed) << taken;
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
  base::Result<FileStatus> records = host().status_in(folder_, "records.txt", Links::dont_follow);
  ASSERT_TRUE(records);
  EXPECT_TRUE(records->permissions & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(host().check_may_write_in(folder_, "records.txt"));
  EXPECT_TRUE(host().check_may_write_in(folder_, "nothing"));

  std::string name;
  base::Result<Handle> copy = host().create_unique_in(folder_, ".records.000.", name);
  ASSERT_TRUE(copy);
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
    base::Result<Handle> file = host().create_in(folder_, name, Links::dont_follow);
    ASSERT_TRUE(file) << name << ": " << file.error().message();
    ASSERT_TRUE(host().write(file->get(), name, std::string(name).size()));
  }
  EXPECT_EQ(names_of(folder_), (std::vector<std::string>{".", "..", "ATLANTA", "\xc4\x80TLANTA",
                                                         "\xe8\xa1\xa8", "\xf0\x9f\x8f\x81" "Flag"}));
  for (const char* name : {"\xc4\x80TLANTA", "ATLANTA", "\xf0\x9f\x8f\x81" "Flag", "\xe8\xa1\xa8"}) {
    base::Result<Handle> file = host().open_read_in(folder_, name, Links::follow);
    ASSERT_TRUE(file) << name << ": " << file.error().message();
    EXPECT_EQ(read_all(file->get(), 64), name);
  }
  // A name that is no UTF-8 opens nothing and creates nothing.
  EXPECT_FALSE(host().create_in(folder_, "\xe9t\xe9", Links::dont_follow));
  EXPECT_FALSE(host().open_read_in(folder_, "\xc4", Links::follow));
  EXPECT_FALSE(host().status_in(folder_, "\xc4", Links::follow));
  EXPECT_EQ(names_of(folder_).size(), 6u);
}

TEST_F(WindowsPlatform, PathsPastWin32sLimitGoInTheExtendedForm) {
  // Folders of 100 characters, one in another, to past 1,000 characters.
  std::vector<Folder> chain;
  const Folder* deepest = &folder_;
  for (int k = 0; k < 10; ++k) {
    base::Result<std::optional<Folder>> made = host().make_private_folder_in(*deepest, std::string(100, 'd'));
    ASSERT_TRUE(made && *made) << k << ": " << (made ? "taken" : made.error().message());
    chain.push_back(std::move(**made));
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
  base::Result<Handle> created = host().create_in(*deepest, "x.txt", Links::dont_follow);
  ASSERT_TRUE(created) << created.error().message();
  ASSERT_TRUE(host().write(created->get(), "deep", 4));
  created->reset();
  EXPECT_EQ(names_of(*deepest), (std::vector<std::string>{".", "..", "x.txt"}));
  EXPECT_EQ(host().status_in(*deepest, "X.TXT", Links::follow)->size, 4u);
  EXPECT_EQ(host().status_in(*deepest, ".", Links::follow)->kind, Kind::folder);
  EXPECT_TRUE(host().rename_in(*deepest, "x.txt", "y.txt"));
  base::Result<Handle> read = host().open_read_in(*deepest, "y.txt", Links::follow);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read_all(read->get(), 16), "deep");
  read->reset();
  EXPECT_TRUE(host().remove_in(*deepest, "y.txt"));
  EXPECT_EQ(names_of(*deepest), (std::vector<std::string>{".", ".."}));
}

TEST_F(WindowsPlatform, DuplicateIsAnIndependentHandleOfTheSameFile) {
  write_file(at("data.bin"), "0123456789");
  base::Result<Handle> first = host().open_read_in(folder_, "data.bin", Links::follow);
  ASSERT_TRUE(first) << first.error().message();
  base::Result<Handle> second = host().duplicate(first->get());
  ASSERT_TRUE(second) << second.error().message();
  EXPECT_NE(first->get(), second->get());
  EXPECT_EQ(read_all(first->get(), 4, 2), "2345");
  EXPECT_EQ(read_all(second->get(), 4, 6), "6789");
  EXPECT_EQ(host().status_of(first->get())->identity, host().status_of(second->get())->identity);
  first->reset();
  EXPECT_EQ(read_all(second->get(), 20), "0123456789");
  EXPECT_EQ(host().status_of(second->get())->size, 10u);

  // A held folder duplicates too: the copy holds the same folder.
  base::Result<Handle> folder = host().duplicate(folder_.handle.get());
  ASSERT_TRUE(folder);
  EXPECT_EQ(host().status_of(folder->get())->identity, host().status_of(folder_.handle.get())->identity);
}

}  // namespace
}  // namespace host::platform::windows
