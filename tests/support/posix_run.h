// Running a built program in the background on POSIX, so a test can watch
// the disk while it works and send it a signal at a chosen moment.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class Started {
 public:
  pid_t pid = -1;
  // Polls until the condition holds (true) or the program has ended
  // (false): the condition is seen while it still runs, or never.
  bool wait_for(const std::function<bool()>& condition);
  // Waits for the end; the raw wait status.
  int wait();

 private:
  friend Started start(const std::string&, const std::vector<std::string>&, const std::filesystem::path&);
  bool ended_ = false;
  int status_ = 0;
};

// Starts the program in the folder with TMP unset, its output thrown away.
Started start(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd);

// How many entries named `name` the folder's sub-folders hold.
int count_named(const std::filesystem::path& folder, const std::string& name);

}  // namespace testing_support
