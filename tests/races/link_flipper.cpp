// Flips a name between targets as fast as it can, until it is killed. Each
// turn makes a fresh symbolic link to the next target beside the name and
// renames it over the name, in one atomic step, so the name always exists
// while it flips; a target "-" removes the name instead, and a target
// "=FILE" puts a hard link to the regular file FILE there, so that the name
// is that file itself rather than a link. The race tests run it as the
// attacker.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: link_flipper NAME TARGET...  (a TARGET \"-\" removes NAME, \"=FILE\" hard-links FILE)\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::string spare = name + ".flip";
  for (;;) {
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "-") == 0) {
        unlink(name.c_str());
        continue;
      }
      unlink(spare.c_str());
      const bool made = argv[i][0] == '=' ? link(argv[i] + 1, spare.c_str()) == 0 : symlink(argv[i], spare.c_str()) == 0;
      if (made) std::rename(spare.c_str(), name.c_str());
    }
  }
}
