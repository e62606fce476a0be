// Test support: running the built programs in scratch folders, and what
// the end-to-end tests expect of them.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_dir.h"

namespace testing_support {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// A program started in the background as run() starts it, its output
// going to files. It is killed, if it still runs, and waited for when the
// object goes. A Windows program (windows_under_wine.h) runs through Wine,
// and its console's CR LF line ends come back as LF, each one checked.
//
// Standard output goes to `output` when one is named (/dev/full, say), and
// then comes back empty.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
                 const std::vector<std::string>& env = {}, const std::filesystem::path& output = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // True once the program has ended, by itself or by a signal.
  bool ended();
  // Sends the signal (SIGKILL unless another is named), unless the program
  // has already ended.
  void kill(int signal = 9);
  // Waits for the end; its status and everything it printed.
  RunResult wait();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool output_kept_ = true;
  int raw_status_ = 0;
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> out_file_;
  std::unique_ptr<std::FILE, FileCloser> err_file_;
};

// A FIFO whose read end is held open and never read, for a program's
// standard output (RunningProgram's `output`): the program fills it and
// then waits in its next write.
class UnreadPipe {
 public:
  explicit UnreadPipe(const std::filesystem::path& path);
  ~UnreadPipe();
  UnreadPipe(const UnreadPipe&) = delete;
  UnreadPipe& operator=(const UnreadPipe&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Waits, up to ten seconds, until the pipe holds as much as it takes
  // and the program's next write has had a moment to start waiting; false
  // when the program ended first or the pipe never filled.
  bool filled_by(RunningProgram& run) const;

 private:
  bool full() const;

  std::filesystem::path path_;
  int reader_ = -1;
};

// Runs the program with the arguments in the folder, standard input empty,
// and the environment changed by "NAME=value" (set) or "NAME" (unset).
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::filesystem::path& cwd, const std::vector<std::string>& env = {});

// Runs the program as run() does, its standard output a pipe from which the
// first `lines` lines are read (none at all for 0) before the pipe is
// closed, as head -1 or grep -q close it; the lines read are its output.
RunResult run_into_closed_pipe(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& cwd, std::size_t lines);

// The status of a program that Ctrl-C (SIGINT; Wine turns it into the
// console's Ctrl-C) stopped: 128 + SIGINT on POSIX, STATUS_CONTROL_C_EXIT
// for a Windows program, of which Wine passes on the low byte.
int status_after_ctrl_c();

// Runs the program in the folder game of the scratch folder, with the
// scratch folder's f as drive f: /mnt/f inside a private mount namespace on
// POSIX, Wine's drive F: for a Windows program. Without such a namespace on
// this host the status is not 0 and nothing is printed on standard output.
RunResult run_with_drive_f(const std::string& program, const std::vector<std::string>& args,
                           const ScratchDir& scratch);

// A path (relative, or absolute on this machine) as the programs under
// test show it: as given, with '/', for the programs of this host; with '\',
// and on drive Z: when absolute, for the Windows programs.
std::string shown(std::string_view path);

// The entries of a folder in the host's listing order, "." and ".." too.
std::vector<std::string> listing_order(const std::filesystem::path& folder);

// Whether standard error holds exactly one diagnostic "<what>: <reason>",
// whatever words the host gives the reason: tests check what failed, not
// how a host words why.
::testing::AssertionResult is_diagnostic(const std::string& err, const std::string& what);

// What every program says on standard error when it refuses an option.
std::string refusal(std::string_view program, std::string_view option);

// Every file and folder below the scratch folder, with its bytes: two
// snapshots compare equal when nothing was created, changed or removed.
std::map<std::string, std::string> snapshot(const ScratchDir& dir);

// Makes a file read-only, or writable by its owner again, as the host's
// users do: with attrib for the Windows programs, by the write bits here.
void set_read_only(const std::filesystem::path& file, bool read_only);
// Whether the file's owner may write it: the owner's write bit, which is
// also where Wine keeps the read-only attribute.
bool writable_by_owner(const std::filesystem::path& file);

// The path of a built program: the Windows program when WINDOWS_PROGRAMS is
// set, else the environment variable (LAPLEDGER, ARCSPLICE) wins, so the
// same tests can run another build of it.
std::string program_path(const char* variable, const char* built);

}  // namespace testing_support
