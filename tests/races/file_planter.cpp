// Makes a file of its own under a name, again and again, as fast as it
// can, until it is killed: each turn creates the name afresh, writable by
// anyone, and removes it again. Each file stays open a few turns after it
// is removed; one that anyone has written into meanwhile is copied to
// NAME.caught, and the planter stops. The race tests run it as the
// attacker.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Copies what the open file holds to a new file of that name.
void keep_as(int file, const std::string& name) {
  const int copy = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  char buffer[65536];
  off_t at = 0;
  ssize_t got;
  while ((got = pread(file, buffer, sizeof buffer, at)) > 0 && write(copy, buffer, static_cast<size_t>(got)) == got)
    at += got;
  close(copy);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_planter NAME\n");
    return 2;
  }
  const std::string name = argv[1];
  std::array<int, 8> planted;
  planted.fill(-1);
  for (std::size_t turn = 0;; ++turn) {
    int& oldest = planted[turn % planted.size()];
    if (oldest >= 0) {
      struct stat st;
      if (fstat(oldest, &st) == 0 && st.st_size > 0) {
        keep_as(oldest, name + ".caught");
        return 0;
      }
      close(oldest);
    }
    oldest = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (oldest < 0) continue;
    fchmod(oldest, 0666);
    // Only its own file: the victim's, made meanwhile, stays.
    struct stat mine, now;
    if (fstat(oldest, &mine) == 0 && lstat(name.c_str(), &now) == 0 && now.st_ino == mine.st_ino) unlink(name.c_str());
  }
}
