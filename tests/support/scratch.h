// Test support: scratch folders with real files, and running the built
// programs in them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

  // Writes a file (creating its folders) with exactly these bytes.
  void write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  // The names in a folder, sorted.
  std::vector<std::string> names(const std::string& relative = ".") const;

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Runs the program with the arguments in the folder, standard input empty,
// and the environment changed by "NAME=value" (set) or "NAME" (unset).
// A Windows program (windows_under_wine.h) runs through Wine, and its
// console's CR LF line ends come back as LF, each one checked.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::filesystem::path& cwd, const std::vector<std::string>& env = {});

// Runs the program in the folder game of the scratch folder, with the
// scratch folder's f as drive f: /mnt/f inside a private mount namespace on
// POSIX, Wine's drive F: for a Windows program. Without such a namespace on
// this host the status is not 0 and nothing is printed on standard output.
RunResult run_with_drive_f(const std::string& program, const std::vector<std::string>& args,
                           const ScratchDir& scratch);

// The entries of a folder in the host's listing order, "." and ".." too.
std::vector<std::string> listing_order(const std::filesystem::path& folder);

// Whether standard error holds exactly one diagnostic "<what>: <reason>",
// whatever words the host gives the reason: tests check what failed, not
// how a host words why.
::testing::AssertionResult is_diagnostic(const std::string& err, const std::string& what);

// A path (relative, or absolute on this machine) as the program under test
// shows it: as it is for the programs of this host; with backslashes, and
// on drive Z: when absolute, for the Windows programs.
std::string shown_path(const std::string& path);

// The path of a built program: the Windows program when WINDOWS_PROGRAMS is
// set, else the environment variable (LAPLEDGER, ARCSPLICE) wins, so the
// same tests can run another build of it.
std::string program_path(const char* variable, const char* built);

}  // namespace testing_support
