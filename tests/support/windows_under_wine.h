// The end-to-end suites run against the Windows programs too: when
// WINDOWS_PROGRAMS names the folder of lapledger.exe and arcsplice.exe, the
// tests run those through Wine, in the prefix that WINEPREFIX names (the
// one tests/wine/make_prefix.sh makes). This is what the Windows side of
// the test support needs; scratch.h uses it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support::wine {

// Whether the programs under test are the Windows ones.
bool active();

// The .exe for a program's variable (LAPLEDGER: lapledger.exe).
std::string program(const char* variable);

// The words that start a Windows program here: wine, then the program.
std::vector<std::string> command(const std::string& program, const std::vector<std::string>& args);

// A test's changes to the environment ("NAME=value", "NAME"), turned into
// what the Windows program sees: Wine takes TMP from its prefix's registry,
// where make_prefix.sh leaves none, and from WINETMP of the Linux
// environment, given in Windows form. Wine's own settings come first,
// the locale among them (UTF-8, the tests' names).
std::vector<std::string> environment(const std::vector<std::string>& env);

// A path of this machine in the form a Windows program shows it: a relative
// path with backslashes, an absolute one on drive Z: (Wine's "/").
std::string windows_path(const std::string& path);

// The console's text as the tests expect it: the Windows console ends its
// lines with CR LF, and each is turned back to LF. A LF without its CR is a
// fault of the program, reported as a failure of the test.
std::string console_lines(const std::string& text, const char* stream);

// The entries of a folder in the order Windows lists them, "." and ".."
// first as it gives them, from the system's own attrib command.
std::vector<std::string> listing_order(const std::filesystem::path& folder);

// Drive F: of the prefix, pointed at a folder (a link in its dosdevices) for
// as long as the object lives. The drive belongs to the whole prefix, so
// one such object at a time holds it, across processes (a lock file).
class DriveF {
 public:
  explicit DriveF(const std::filesystem::path& folder);
  ~DriveF();
  DriveF(const DriveF&) = delete;
  DriveF& operator=(const DriveF&) = delete;

 private:
  int lock_ = -1;
  std::filesystem::path link_;
};

}  // namespace testing_support::wine
