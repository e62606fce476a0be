/*
 * Runs programs as a chosen user and makes files, folders and links with a chosen owner, so that
 * tests can play one user against another. Switching users goes through setpriv and giving files
 * away through lchown, which both need root; without root, link_cases keeps to cases in which a
 * single user owns everything. User and group ids share one number throughout.
 */
#include "two_users.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// Supplementary groups are cleared because those of the calling user would otherwise stay with the
// program and could grant it access.
std::vector<std::string> setpriv_args(uid_t user, const std::string& program, const std::vector<std::string>& args) {
  const std::string id = std::to_string(user);
  std::vector<std::string> words{"--reuid=" + id, "--regid=" + id, "--clear-groups", program};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

void set_owner(const fs::path& path, uid_t owner) {
  // lchown changes a link itself and not its target, as make_link needs.
  if (lchown(path.c_str(), owner, owner) != 0) throw std::runtime_error("cannot give " + path.string());
}

}  // namespace

bool running_as_root() { return geteuid() == 0; }

std::unique_ptr<RunningProgram> start_as(uid_t user, const std::string& program, const std::vector<std::string>& args,
                         const fs::path& cwd, const std::vector<std::string>& env) {
  // The current user needs no switch, so this path also works without root.
  if (user == geteuid()) return std::make_unique<RunningProgram>(program, args, cwd, env);
  return std::make_unique<RunningProgram>("/usr/bin/setpriv", setpriv_args(user, program, args), cwd, env);
}

RunResult run_as(uid_t user, const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
                 const std::vector<std::string>& env) {
  return start_as(user, program, args, cwd, env)->wait();
}

void make_folder(const fs::path& path, uid_t owner, mode_t mode) {
  fs::create_directories(path);
  set_owner(path, owner);
  // The mode is set last: creation is subject to the umask, and a change of owner may clear set-id
  // bits.
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot chmod " + path.string());
}

void make_file(const fs::path& path, const std::string& bytes, uid_t owner, mode_t mode) {
  write_file(path, bytes);
  set_owner(path, owner);
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot chmod " + path.string());
}

void make_link(const std::string& target, const fs::path& path, uid_t owner) {
  fs::create_symlink(target, path);
  set_owner(path, owner);
}

bool readable_by(uid_t user, const fs::path& file) {
  const auto allows = [user](const struct stat& st, mode_t bit) {  // bit: 4 read, 1 search
    // Only the first class that matches counts, as in the kernel: with mode 0640 the owner gets 6
    // and may read, a stranger gets 0 and may not.
    const mode_t bits = st.st_uid == user ? st.st_mode >> 6 : st.st_gid == user ? st.st_mode >> 3 : st.st_mode;
    return (bits & bit) != 0;
  };
  const fs::path absolute = fs::absolute(file);
  fs::path at = absolute.root_path();
  // Each folder is checked for search before the next part is added. For /a/b that means / and /a
  // here, then read permission on /a/b itself after the loop.
  for (const fs::path& part : absolute.relative_path()) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !allows(st, 1)) return false;
    at /= part;
  }
  struct stat st;
  return lstat(at.c_str(), &st) == 0 && allows(st, 4);
}

std::vector<LinkCase> link_cases() {
  const std::string foreign = "it is a link owned by another user";
  const std::string movable = "it is a link in a folder where other users may rename";
  if (!running_as_root())
    return {{"the user's own link", geteuid(), geteuid(), 0755, false, ""},
            {"the user's own link, in a folder others may write", geteuid(), geteuid(), 0777, true, movable}};
  // The last text is empty exactly where the flag before it is false. Modes 0777 and 01777 differ
  // in the sticky bit, which keeps users from renaming entries that others own.
  return {{"another user's link, the victim running", kAttacker, kVictim, 0777, true, foreign},
          {"another user's link, root running", kAttacker, 0, 0777, true, foreign},
          {"the victim's own link", kVictim, kVictim, 0755, false, ""},
          {"root's link, the victim running", 0, kVictim, 0755, false, ""},
          {"the victim's own link, in a folder others may write", kVictim, kVictim, 0777, true, movable},
          {"the victim's own link, in a sticky folder others may write", kVictim, kVictim, 01777, false, ""}};
}

bool ended_within(RunningProgram& run, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!run.ended()) {
    // The limit is looked at only after ended() has said no, so a program that is already over
    // gives true even with a limit of zero.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testing_support
