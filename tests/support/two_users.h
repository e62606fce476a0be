// Two unprivileged users of the tests' own, for cases that set one local
// user against another: a victim who runs the programs and an attacker
// who shares folders with it. They need no entry in /etc/passwd: a root
// test runs a program as one of them through setpriv (util-linux).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scratch.h"

namespace testing_support {

// Each one's group has the same number.
constexpr uid_t kVictim = 61001;
constexpr uid_t kAttacker = 61002;

bool running_as_root();

// Starts the program as the user: directly when that is who runs the test,
// else through setpriv with the user's uid and gid and no other group.
std::unique_ptr<RunningProgram> start_as(uid_t user, const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd, const std::vector<std::string>& env = {});
RunResult run_as(uid_t user, const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& cwd, const std::vector<std::string>& env = {});

// Makes a folder (and its parents), or a file with these bytes, owned by
// the user with these permission bits.
void make_folder(const std::filesystem::path& path, uid_t owner, mode_t mode);
void make_file(const std::filesystem::path& path, const std::string& bytes, uid_t owner, mode_t mode);
// A symbolic link owned by the user.
void make_link(const std::string& target, const std::filesystem::path& path, uid_t owner);

// Whether the permission bits of the file and of every folder above it let
// the user read it.
bool readable_by(uid_t user, const std::filesystem::path& file);

// Who owns a link the program meets, who runs the program, the mode of the
// runner's folder that holds the link, and whether the link is one not to
// follow, with the reason the refusal gives: another user's is not
// followed, nor one of the user's own in a folder where another user may
// have moved it (one that others may write, and not sticky); the running
// user's own, or root's, elsewhere is. Without root, only the user's own
// links.
struct LinkCase {
  const char* what;
  uid_t link_owner;
  uid_t runner;
  mode_t folder_mode;
  bool refused;
  std::string refusal;
};
std::vector<LinkCase> link_cases();

// Waits for the program to end, up to the limit: false if it still runs.
bool ended_within(RunningProgram& run, std::chrono::milliseconds limit);

}  // namespace testing_support
