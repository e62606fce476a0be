#include "scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "windows_under_wine.h"

namespace fs = std::filesystem;

namespace testing_support {

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "ledger-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Tests make folders unwritable on purpose: give the rights back first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& relative, const std::string& bytes) const {
  write_file(path_ / relative, bytes);
}

std::string ScratchDir::read(const std::string& relative) const { return read_file(path_ / relative); }

bool ScratchDir::exists(const std::string& relative) const {
  std::error_code ignored;
  return fs::symlink_status(path_ / relative, ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> ScratchDir::names(const std::string& relative) const {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(path_ / relative))
    out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void write_file(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

namespace {

// Runs the command (its first word found on PATH) in the folder, standard
// input empty, with the environment changed as run() says.
RunResult run_command(const std::vector<std::string>& command, const fs::path& cwd,
                      const std::vector<std::string>& env) {
  // Output goes to files, not pipes, so a large output cannot stall the child.
  FILE* out_file = std::tmpfile();
  FILE* err_file = std::tmpfile();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(fileno(out_file), 1);
    dup2(fileno(err_file), 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string& setting : env) {
      std::size_t eq = setting.find('=');
      if (eq == std::string::npos)
        unsetenv(setting.c_str());
      else
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  std::rewind(out_file);
  std::rewind(err_file);
  result.out = drain(fileno(out_file));
  result.err = drain(fileno(err_file));
  std::fclose(out_file);
  std::fclose(err_file);
  return result;
}

}  // namespace

RunResult run(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
              const std::vector<std::string>& env) {
  if (!wine::active()) {
    std::vector<std::string> command{program};
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, cwd, env);
  }
  RunResult result = run_command(wine::command(program, args), cwd, wine::environment(env));
  result.out = wine::console_lines(result.out, "standard output");
  result.err = wine::console_lines(result.err, "standard error");
  return result;
}

RunResult run_with_drive_f(const std::string& program, const std::vector<std::string>& args,
                           const ScratchDir& scratch) {
  if (wine::active()) {
    wine::DriveF drive(scratch / "f");
    return run(program, args, scratch / "game");
  }
  const std::string script =
      "mount -t tmpfs tmpfs /mnt && mkdir /mnt/f && mount --bind \"$0/f\" /mnt/f && cd \"$0/game\" && exec \"$@\"";
  std::vector<std::string> unshare_args = {"-m", "sh", "-c", script, scratch.path().string(), program};
  unshare_args.insert(unshare_args.end(), args.begin(), args.end());
  return run("/usr/bin/unshare", unshare_args, scratch.path());
}

std::vector<std::string> listing_order(const fs::path& folder) {
  if (wine::active()) return wine::listing_order(folder);
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

::testing::AssertionResult is_diagnostic(const std::string& err, const std::string& what) {
  const std::string lead = what + ": ";
  const bool one_line = !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1;
  if (one_line && err.starts_with(lead) && err.size() > lead.size() + 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard error is \"" << err << "\", not \"" << lead << "<reason>\"";
}

std::string shown_path(const std::string& path) { return wine::active() ? wine::windows_path(path) : path; }

std::string program_path(const char* variable, const char* built) {
  if (wine::active()) return wine::program(variable);
  const char* chosen = std::getenv(variable);
  return chosen && *chosen ? chosen : built;
}

}  // namespace testing_support
