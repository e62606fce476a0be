/*
 * Runs programs as child processes and collects their status and output, through Wine when
 * wine::active() says so. run() builds a RunningProgram and waits on it; run_into_closed_pipe
 * forks through the same start() but reads standard output from a pipe. Children write into
 * temporary files that are rewound and drained only after the child has been waited for. The other
 * helpers set up or examine what surrounds a run: a FIFO nobody reads, a drive f, write bits,
 * folder listings and snapshots.
 */
#include "scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "windows_under_wine.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// Reads from the descriptor's current offset until read() returns 0 or less. Appending by count
// keeps zero bytes in the output.
std::string drain(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

namespace {

// The words that start the program: a Windows program runs through Wine.
std::vector<std::string> command_for(const std::string& program, const std::vector<std::string>& args) {
  if (wine::active()) return wine::command(program, args);
  std::vector<std::string> command{program};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

}  // namespace

namespace {

// Starts the program in the folder, its standard input empty, its output
// and error on the descriptors given, nothing else open.
pid_t start(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
            const std::vector<std::string>& test_env, int out_fd, int err_fd) {
  // Command and environment are worked out before the fork, so an exception thrown on the way
  // surfaces in the test and not in a forked copy of it.
  const std::vector<std::string> command = command_for(program, args);
  const std::vector<std::string> env = wine::active() ? wine::environment(test_env) : test_env;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    closefrom(3);  // the program starts with standard input, output and error only
    // The folder changes before the exec, so a relative program path with a slash is resolved from
    // cwd. Status 126 means the folder could not be entered, 127 that the program could not be
    // started.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string& setting : env) {
      // Splits at the first '=' only: "A=b=c" sets A to "b=c", "A=" sets it to nothing, and "A"
      // alone unsets it.
      std::size_t eq = setting.find('=');
      if (eq == std::string::npos)
        unsetenv(setting.c_str());
      else
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // A name without a slash is looked up in PATH, as the settings above have left it.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// A descriptor, closed when the object goes.
struct Descriptor {
  int fd = -1;
  ~Descriptor() { close_it(); }
  // Resetting fd to -1 lets the destructor follow an early close without closing the number again,
  // which may by then belong to another file.
  void close_it() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                               const std::vector<std::string>& test_env, const fs::path& output) {
  // Output goes to files, not pipes, so a large output cannot stall the child.
  out_file_.reset(output.empty() ? std::tmpfile() : std::fopen(output.c_str(), "w"));
  err_file_.reset(std::tmpfile());
  if (!out_file_ || !err_file_) throw std::runtime_error("cannot open the program's output files");
  // A named output is opened for writing only, so wait() must not try to read it back.
  output_kept_ = output.empty();
  pid_ = start(program, args, cwd, test_env, fileno(out_file_.get()), fileno(err_file_.get()));
}

// Kills before waiting, so that a program still blocked or looping cannot hang the test here, and
// reaps it so that no zombie stays behind.
RunningProgram::~RunningProgram() {
  kill();
  if (!reaped_) waitpid(pid_, &raw_status_, 0);
}

bool RunningProgram::ended() {
  // The status can be collected only once, so reaped_ records it; later calls here, in kill() and
  // in wait() rely on that flag instead of asking about the pid again.
  if (!reaped_) reaped_ = waitpid(pid_, &raw_status_, WNOHANG) == pid_;
  return reaped_;
}

void RunningProgram::kill(int signal) {
  // A program already reaped gives its pid back: it must not be signalled.
  if (!reaped_) ::kill(pid_, signal);
}

RunResult RunningProgram::wait() {
  if (!reaped_) reaped_ = waitpid(pid_, &raw_status_, 0) == pid_;
  RunResult result;
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  result.status = WIFEXITED(raw_status_) ? WEXITSTATUS(raw_status_) : 128 + WTERMSIG(raw_status_);
  // The child wrote through the same open file, so the shared offset stands at the end of its
  // output and must go back to the start before drain().
  std::rewind(out_file_.get());
  std::rewind(err_file_.get());
  if (output_kept_) result.out = drain(fileno(out_file_.get()));
  result.err = drain(fileno(err_file_.get()));
  if (wine::active()) {
    result.out = wine::console_lines(result.out, "standard output");
    result.err = wine::console_lines(result.err, "standard error");
  }
  return result;
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
              const std::vector<std::string>& env) {
  return RunningProgram(program, args, cwd, env).wait();
}

RunResult run_into_closed_pipe(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                               std::size_t lines) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  Descriptor reader{ends[0]};
  Descriptor writer{ends[1]};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> err_file(std::tmpfile(), std::fclose);
  if (!err_file) throw std::runtime_error("tmpfile failed");
  const pid_t pid = start(program, args, cwd, {}, writer.fd, fileno(err_file.get()));
  // The child has its own copy of the write end. With this one still open, the loop below would
  // never see the end of the pipe if the program ended after fewer lines than wanted.
  writer.close_it();
  RunResult result;
  // One byte at a time, so that nothing past the last line wanted is taken
  // out of the pipe.
  char byte;
  // With lines = 1 and "a\nb\n" written, the loop keeps "a\n" and leaves "b\n" in the pipe. With
  // lines = 0 nothing is read.
  for (std::size_t seen = 0; seen < lines && ::read(reader.fd, &byte, 1) == 1;) {
    result.out.push_back(byte);
    if (byte == '\n') ++seen;
  }
  // This is the last read end, since start() closed the child's copy. It has to go before the
  // wait: a program blocked on a full pipe would otherwise never wake, while now its write fails
  // or raises SIGPIPE.
  reader.close_it();
  int raw_status = 0;
  waitpid(pid, &raw_status, 0);
  result.status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : 128 + WTERMSIG(raw_status);
  std::rewind(err_file.get());
  result.err = drain(fileno(err_file.get()));
  if (wine::active()) {
    result.out = wine::console_lines(result.out, "standard output");
    result.err = wine::console_lines(result.err, "standard error");
  }
  return result;
}

UnreadPipe::UnreadPipe(const fs::path& path) : path_(path) {
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path.string());
  // Without waiting for a writer; the program's opening then finds a reader.
  reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader_ < 0) throw std::runtime_error("cannot open the FIFO " + path.string());
}

UnreadPipe::~UnreadPipe() { close(reader_); }

bool UnreadPipe::full() const {
  int held = 0;
  // FIONREAD gives the number of bytes waiting unread. From 60000 on the pipe counts as full, so
  // it need not be filled to its last byte.
  return ioctl(reader_, FIONREAD, &held) == 0 && held >= 60000;
}

bool UnreadPipe::filled_by(RunningProgram& run) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!full() && !run.ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop ends for any of three reasons, so both conditions are asked again here; only a full
  // pipe with a live program goes on.
  if (!full() || run.ended()) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !run.ended();
}

// For a Windows program this is 0x3A, or 58; elsewhere 128 + 2 = 130.
int status_after_ctrl_c() { return wine::active() ? 0xC000013A & 0xFF : 128 + SIGINT; }

RunResult run_with_drive_f(const std::string& program, const std::vector<std::string>& args,
                           const ScratchDir& scratch) {
  if (wine::active()) {
    // The drive object stays in scope until run() has returned, so the mapping lasts as long as
    // the program.
    wine::DriveF drive(scratch / "f");
    return run(program, args, scratch / "game");
  }
  // After -c and the script, sh takes the next word as $0, here the scratch path, and the rest as
  // "$@", the program and its arguments. Passed this way, paths with spaces need no quoting of
  // their own. The && chain skips the program if a step fails, and exec makes the program's status
  // the one returned.
  const std::string script =
      "mount -t tmpfs tmpfs /mnt && mkdir /mnt/f && mount --bind \"$0/f\" /mnt/f && cd \"$0/game\" && exec \"$@\"";
  std::vector<std::string> unshare_args = {"-m", "sh", "-c", script, scratch.path().string(), program};
  unshare_args.insert(unshare_args.end(), args.begin(), args.end());
  return run("/usr/bin/unshare", unshare_args, scratch.path());
}

std::string shown(std::string_view path) {
  return wine::active() ? wine::windows_path(std::string(path)) : std::string(path);
}

std::vector<std::string> listing_order(const fs::path& folder) {
  if (wine::active()) return wine::listing_order(folder);
  std::vector<std::string> names;
  // The names stay in the order readdir gives them, unsorted. A folder that cannot be opened gives
  // an empty list.
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

::testing::AssertionResult is_diagnostic(const std::string& err, const std::string& what) {
  const std::string lead = what + ": ";
  // The first newline must also be the last character, which rules out both a second line and an
  // unfinished one.
  const bool one_line = !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1;
  // The reason may not be empty: for what = "x" the lead has 3 characters and "x: \n" has 4, which
  // is not more than 3 + 1.
  if (one_line && err.starts_with(lead) && err.size() > lead.size() + 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error is \"" << err << "\", not \"" << lead << "<reason>\"";
}

std::string refusal(std::string_view program, std::string_view option) {
  const std::string name(program);
  return name + ": unrecognized option '" + std::string(option) + "'\nTry '" + name +
         " --help' for more information.\n";
}

std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    std::string relative = fs::relative(entry.path(), dir.path()).string();
    // Folders get a fixed marker in place of bytes, so that an empty folder added or removed also
    // shows in a comparison.
    tree[relative] = entry.is_directory() ? "<folder>" : read_file(entry.path());
  }
  return tree;
}

void set_read_only(const fs::path& file, bool read_only) {
  if (wine::active()) {
    RunResult set = run("attrib", {read_only ? "+r" : "-r", wine::windows_path(file.string())}, file.parent_path());
    if (set.status != 0) throw std::runtime_error("attrib cannot change " + file.string() + ": " + set.err);
    return;
  }
  // Removing takes the write bit from all three classes, adding gives it back to the owner alone:
  // 0664 becomes 0444 and then 0644.
  const fs::perms write = read_only ? fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write
                                    : fs::perms::owner_write;
  fs::permissions(file, write, read_only ? fs::perm_options::remove : fs::perm_options::add);
}

bool writable_by_owner(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
}

std::string program_path(const char* variable, const char* built) {
  if (wine::active()) return wine::program(variable);
  const char* chosen = std::getenv(variable);
  // A variable set to the empty string counts as unset.
  return chosen && *chosen ? chosen : built;
}

}  // namespace testing_support
