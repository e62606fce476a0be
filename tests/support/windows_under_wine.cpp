/*
 * Lets the tests drive Windows programs on Linux through Wine, switched on by WINDOWS_PROGRAMS.
 * One group of functions builds what a run needs (the program's path, its command line, its
 * environment); another translates paths on the way in and console text on the way out. The Wine
 * prefix is state shared by every process that uses it, so the object that points drive F: at a
 * folder holds a file lock for its whole life.
 */
#include "windows_under_wine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "scratch.h"

namespace fs = std::filesystem;

namespace testing_support::wine {

namespace {

const char* programs_folder() {
  const char* folder = std::getenv("WINDOWS_PROGRAMS");
  return folder && *folder ? folder : nullptr;
}

// The prefix that make_prefix.sh made for this build, unless WINEPREFIX
// names another.
std::string prefix() {
  const char* chosen = std::getenv("WINEPREFIX");
  return chosen && *chosen ? chosen : WINE_PREFIX;
}

}  // namespace

bool active() { return programs_folder() != nullptr; }

// Call it when active() holds: otherwise programs_folder() is null, and no path can be built from
// that.
std::string program(const char* variable) {
  std::string name(variable);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (fs::path(programs_folder()) / (name + ".exe")).string();
}

std::vector<std::string> command(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{"wine", program};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

std::vector<std::string> environment(const std::vector<std::string>& env) {
  // Wine turns the command line and the names of the Linux files into
  // UTF-16 by the locale's character set: UTF-8, as the tests write them.
  std::vector<std::string> windows{"WINEPREFIX=" + prefix(), "WINEDEBUG=-all", "WINETMP", "LC_ALL=C.UTF-8"};
  for (const std::string& setting : env) {
    // TMP=/a/b becomes WINETMP=Z:\a\b. It is added after the bare WINETMP above, so the test's own
    // folder comes later in the list.
    if (setting == "TMP")
      continue;  // unset already: the prefix has no TMP of its own
    else if (setting.starts_with("TMP="))
      windows.push_back("WINETMP=" + windows_path(setting.substr(4)));
    else
      windows.push_back(setting);
  }
  return windows;
}

std::string windows_path(const std::string& path) {
  std::string windows = path.starts_with("/") ? "Z:" + path : path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

std::string console_lines(const std::string& text, const char* stream) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR goes only when LF follows it; a lone CR stays in the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    // Looks back in text, not in lines, where the CR has already been left out.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      ADD_FAILURE() << stream << " ends a line with LF alone, not CR LF, at byte " << i << ": \"" << text << "\"";
    lines += text[i];
  }
  return lines;
}

std::vector<std::string> listing_order(const fs::path& folder) {
  const std::string lead = windows_path(folder.string()) + "\\";
  RunResult listed = run("attrib", {"/d", lead + "*"}, folder);
  std::vector<std::string> names{".", ".."};
  std::istringstream lines(listed.out);
  // Cutting after the folder's own path skips the attribute columns, however wide they are.
  for (std::string line; std::getline(lines, line);)
    if (std::size_t at = line.find(lead); at != std::string::npos) names.push_back(line.substr(at + lead.size()));
  return names;
}

DriveF::DriveF(const fs::path& folder) : link_(fs::path(prefix()) / "dosdevices" / "f:") {
  lock_ = open((fs::path(prefix()) / "drive-f.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  std::error_code failed;
  if (lock_ >= 0 && flock(lock_, LOCK_EX) == 0) {
    fs::remove(link_, failed);
    if (!failed) fs::create_directory_symlink(folder, link_, failed);
    if (!failed) return;
  }
  // A constructor that throws runs no destructor, so the lock is given back here.
  if (lock_ >= 0) close(lock_);
  throw std::runtime_error("cannot point drive F: of " + prefix() + " at " + folder.string());
}

DriveF::~DriveF() {
  std::error_code ignored;
  // The link goes while the lock is still held; later, it could be the next holder's link.
  fs::remove(link_, ignored);
  close(lock_);  // lets the next one have the drive
}

}  // namespace testing_support::wine
