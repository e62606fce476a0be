// Swaps a name between a regular file and a FIFO of its own, as fast as it
// can, until it is killed: each turn renames a hard link to FILE over NAME,
// then a fresh FIFO over it, and watches each FIFO (inotify) for anyone
// opening it. Each time one was opened, it makes NAME.caught (the test
// removes it again). The race tests run it as the attacker.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fifo_swapper NAME FILE\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::string fifo = name + ".fifo";
  const std::string file = name + ".file";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0) {
    std::perror("fifo_swapper");
    return 1;
  }
  alignas(inotify_event) char buffer[4096];
  // Whether an event of the queue tells that the FIFO was opened (its
  // watch's own end is no such event).
  const auto opened = [&] {
    bool seen = false;
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        seen = seen || (event->mask & IN_OPEN) != 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    return seen;
  };
  for (;;) {
    unlink(fifo.c_str());
    if (mkfifo(fifo.c_str(), 0666) != 0) continue;
    const int watched = inotify_add_watch(watch, fifo.c_str(), IN_OPEN);
    std::rename(fifo.c_str(), name.c_str());
    unlink(file.c_str());
    if (link(argv[2], file.c_str()) == 0) std::rename(file.c_str(), name.c_str());
    const bool caught = opened();
    if (watched >= 0) inotify_rm_watch(watch, watched);
    if (caught) close(open((name + ".caught").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
}
