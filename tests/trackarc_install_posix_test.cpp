// trackarc install under what only a POSIX host sets up: a signal while it
// unpacks, and a file-size limit standing for a full disk. Either leaves
// TRACKS as it was and no private folder behind.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "trackarc_install_fixtures.h"

using namespace trackarc_install_test;
using trackarc_test::RunResult;
using trackarc_test::shown;

namespace {

// Bytes that no compression shrinks, from a simple generator.
std::string noise(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    byte = char(seed);
  }
  return bytes;
}

// The kit's track with large files after its own, in a plain tar.
void write_large_track(const Game& game, std::size_t files, std::size_t size) {
  std::vector<Item> items = items_of("OVAL/", kit_oval());
  for (std::size_t k = 0; k < files; ++k) items.push_back({"OVAL/BIG" + std::to_string(k) + ".BIN", noise(size, 7 + k)});
  write_download(game.dir / "large.tar", Packing::tar, items);
}

// The private folder install unpacks into, if there is one now.
std::optional<fs::path> staging(const Game& game) {
  std::error_code failed;
  for (auto it = fs::directory_iterator(game.dir / "GAME", failed); it != fs::directory_iterator(); it.increment(failed))
    if (it->path().filename().string().starts_with(".trackarc-install")) return it->path();
  return std::nullopt;
}

}  // namespace

// SIGTERM once the first large file is unpacked: the program ends by the
// signal, TRACKS stays empty and the private folder is gone.
TEST(TrackarcInstallSignals, AnInterruptedInstallLeavesTracksAsItWas) {
  Game game;
  write_large_track(game, 3, 32u << 20);
  testing_support::RunningProgram run(trackarc_test::trackarc_program(), {"install", "-C", "GAME", "large.tar"},
                                      game.dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool reached = false;
  while (!run.ended() && std::chrono::steady_clock::now() < deadline) {
    const std::optional<fs::path> folder = staging(game);
    std::error_code failed;
    if (folder && fs::exists(*folder / "BIG0.BIN", failed)) {
      reached = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  run.kill(SIGTERM);
  const RunResult r = run.wait();
  EXPECT_TRUE(reached) << "the install ended before it had unpacked a large file: " << r.out << r.err;
  if (reached) {
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  }
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
  EXPECT_EQ(game.names("GAME/TRACKS"), std::vector<std::string>{});
}

// A file the size limit cuts short fails the install: TRACKS stays as it
// was, the old version of an update included, and the private folder is
// gone.
TEST(TrackarcInstall, AFullDiskLeavesTracksAsItWas) {
  Game game;
  write_large_track(game, 1, 4u << 20);
  game.put_track("OVAL", kit_oval());
  // ulimit -f counts 512-byte blocks: 1 MiB.
  const RunResult r = testing_support::run(
      "/bin/sh", {"-c", "ulimit -f 2048; exec \"$0\" install --update -C GAME large.tar", trackarc_test::trackarc_program()},
      game.dir.path());
  EXPECT_EQ(r.status, 1);
  const std::string kept = "trackarc: large.tar: left out: OVAL/RECORDS.TXT: the player's own records are kept\n";
  EXPECT_TRUE(r.err.starts_with(kept + "trackarc: " + shown("GAME/.trackarc-install.1/BIG0.BIN") + ": ")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
  EXPECT_EQ(game.track("OVAL"), kit_oval());
}

// A download in a compression the archive library would read through an
// outside program (lrzip's) runs no program of that name: one on the PATH
// that leaves a mark is never started, and the download cannot be read.
TEST(TrackarcInstall, ADownloadRunsNoProgramOfItsChoosing) {
  Game game;
  game.dir.write("bin/lrzip", "#!/bin/sh\ntouch \"$0.ran\"\ncat >/dev/null\n");
  fs::permissions(game.dir / "bin" / "lrzip", fs::perms::owner_all);
  game.dir.write("oval.lrz", std::string("LRZI\x00\x06", 6) + std::string(64, '\x01'));
  const std::string path = "PATH=" + (game.dir / "bin").string() + ":/usr/bin:/bin";
  const RunResult r = testing_support::run(trackarc_test::trackarc_program(), {"install", "-C", "GAME", "oval.lrz"},
                                           game.dir.path(), {path});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(r.err.starts_with("trackarc: " + shown("oval.lrz") + ": ")) << r.err;
  EXPECT_FALSE(fs::exists(game.dir / "bin" / "lrzip.ran"));
  EXPECT_EQ(game.names(), std::vector<std::string>{"TRACKS"});
}
