// Watches a folder (inotify) and swaps every new hidden name that appears
// in it for an object of its own, as fast as the events come, until it is
// killed: a file's name gets the attacker's link to TARGET renamed over it;
// a folder is moved aside and a folder of the attacker's takes its name,
// holding the link under each INNER name. The race tests run it as the
// attacker, against the names a program writes under before its output
// takes its place.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kSpare = ".swap";
constexpr const char* kMovedAside = ".moved";

void swap(const std::string& name, const std::string& target, const std::vector<std::string>& inner,
          std::set<std::string>& own) {
  unlink(kSpare);
  if (symlink(target.c_str(), kSpare) == 0 && std::rename(kSpare, name.c_str()) == 0) return;
  const std::string aside = name + kMovedAside;
  if (std::rename(name.c_str(), aside.c_str()) != 0) return;
  own.insert(name);
  if (mkdir(name.c_str(), 0777) != 0) return;
  for (const std::string& each : inner)
    if (symlink(target.c_str(), (name + "/" + each).c_str()) != 0) return;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: name_swapper FOLDER TARGET [INNER...]\n");
    return 2;
  }
  const std::string target = argv[2];
  const std::vector<std::string> inner(argv + 3, argv + argc);
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, argv[1], IN_CREATE | IN_MOVED_TO) < 0 || chdir(argv[1]) != 0) {
    std::perror("name_swapper");
    return 1;
  }
  // The folders it put in place of others, whose own events it leaves.
  std::set<std::string> own;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(watch, buffer, sizeof buffer);
    if (got <= 0) continue;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string name = event->len > 0 ? event->name : "";
      if (!name.starts_with('.') || name == kSpare || name.ends_with(kMovedAside) || own.erase(name) > 0) continue;
      swap(name, target, inner, own);
    }
  }
}
