/*
 * Forks a child that runs a program with its three standard streams on /dev/null, and lets the
 * parent poll a condition for as long as the child lives. The wait status is collected once and
 * kept in the Started object, so a wait after wait_for has seen the end returns the stored status.
 */
#include "posix_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testing_support {

Started start(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  Started started;
  started.pid = fork();
  if (started.pid < 0) throw std::runtime_error("fork failed");
  if (started.pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    unsetenv("TMP");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return started;
}

bool Started::wait_for(const std::function<bool()>& condition) {
  while (!ended_) {
    if (condition()) return true;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, which
    // also reaps it.
    if (waitpid(pid, &status_, WNOHANG) == pid) ended_ = true;
    else std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

int Started::wait() {
  if (!ended_) waitpid(pid, &status_, 0);
  ended_ = true;
  return status_;
}

int count_named(const std::filesystem::path& folder, const std::string& name) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    count += std::filesystem::exists(entry.path() / name, ignored);
  return count;
}

}  // namespace testing_support
