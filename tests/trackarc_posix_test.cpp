// Trackarc under what only a POSIX host sets up: signals while its output
// waits on a pipe or while it writes large members, and a file-size limit.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "trackarc_fixtures.h"
#include "two_users.h"

namespace fs = std::filesystem;
using namespace trackarc_test;
using testing_support::ended_within;
using testing_support::RunningProgram;

namespace {

// An archive of as many members as the format holds, nearly, each of a
// byte of its own, so that every command has a line for each.
std::string many_members(char byte) {
  std::vector<Member> members;
  for (int k = 0; k < 2400; ++k) {
    char name[13];
    std::snprintf(name, sizeof name, "M%d.TRK", k);
    members.push_back({name, std::string(1, byte)});
  }
  return packed_archive(members);
}

// The read end of a FIFO, opened and never read: a writer fills it and
// then waits.
class UnreadPipe {
 public:
  explicit UnreadPipe(const fs::path& path) : path_(path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO");
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0) throw std::runtime_error("cannot open the FIFO");
  }
  ~UnreadPipe() { close(reader_); }
  UnreadPipe(const UnreadPipe&) = delete;
  UnreadPipe& operator=(const UnreadPipe&) = delete;

  const fs::path& path() const { return path_; }
  // Whether the pipe holds as much as it can take, or near it.
  bool full() const {
    int held = 0;
    return ioctl(reader_, FIONREAD, &held) == 0 && held >= 60000;
  }

 private:
  fs::path path_;
  int reader_ = -1;
};

// Waits, up to ten seconds, until the condition holds or the program has
// ended; whether it holds.
bool wait_for(RunningProgram& run, const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds()) {
    if (run.ended() || std::chrono::steady_clock::now() > deadline) return holds();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The total size of the files of the folder, those still being written
// under names of their own included.
std::uintmax_t bytes_in(const fs::path& folder) {
  std::uintmax_t total = 0;
  std::error_code failed;
  for (auto it = fs::directory_iterator(folder, failed); it != fs::directory_iterator(); it.increment(failed)) {
    const std::uintmax_t size = fs::file_size(it->path(), failed);
    if (!failed) total += size;
  }
  return total;
}

// Three members far past the archive's end, each 32 MiB of 0xFF padding:
// writing them takes long enough for a signal to land inside any of them.
constexpr std::uint32_t kLargeMember = 32u << 20;
const std::vector<std::string> kLargeNames{"a.trk", "b.trk", "c.trk"};

std::string large_members() {
  return raw_archive(3, {{"A.TRK", kLargeMember, 1u << 30}, {"B.TRK", kLargeMember, 1u << 30},
                         {"C.TRK", kLargeMember, 1u << 30}});
}

// Every file of the folder is a whole member under its own name: no
// member cut short, nothing else (no file of one still being written).
void expect_only_whole_members(const ScratchDir& dir, const std::string& when) {
  for (const std::string& name : dir.names("out")) {
    const bool member = std::find(kLargeNames.begin(), kLargeNames.end(), name) != kLargeNames.end();
    EXPECT_TRUE(member) << when << ": " << name << " left in the folder";
    if (member) {
      EXPECT_EQ(fs::file_size(dir / "out" / name), kLargeMember) << when << ": " << name << " cut short";
    }
  }
}

}  // namespace

// A command whose output waits on a pipe that nobody reads ends at a
// signal, by the signal, and says nothing.
TEST(TrackarcSignals, EndTheCommandWhoseOutputWaitsOnAPipe) {
  const Words commands[] = {{"list", "a.dat"}, {"diff", "a.dat", "b.dat"}};
  for (const Words& command : commands)
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      ScratchDir dir;
      dir.write("a.dat", many_members('a'));
      dir.write("b.dat", many_members('b'));
      UnreadPipe pipe(dir / "pipe");
      RunningProgram run(trackarc_program(), command, dir.path(), {}, pipe.path());
      ASSERT_TRUE(wait_for(run, [&] { return pipe.full(); })) << command[0] << ": the pipe was never filled";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the next write waits
      run.kill(signal);
      // A hang check: an end within the second is what is asked for.
      const bool ended = ended_within(run, std::chrono::seconds(10));
      EXPECT_TRUE(ended) << command[0] << ": still running 10 s after signal " << signal;
      if (!ended) run.kill();
      const RunResult r = run.wait();
      EXPECT_EQ(r.status, 128 + signal) << command[0];
      EXPECT_EQ(r.err, "") << command[0] << ", signal " << signal;
    }
}

// SIGTERM at several moments of a large extract: every member left under
// its name is whole, no file of one half-written is left, and the same
// extract again writes what is missing and keeps what is there.
TEST(TrackarcSignals, InterruptedExtractLeavesNoMemberCutShort) {
  const std::string archive = large_members();
  int landed = 0;
  for (std::uintmax_t moment : {std::uintmax_t(1) << 20, std::uintmax_t(kLargeMember) * 3 / 2,
                                std::uintmax_t(kLargeMember) * 5 / 2}) {
    const std::string when = "after " + std::to_string(moment) + " bytes";
    ScratchDir dir;
    dir.write("a.dat", archive);
    fs::create_directory(dir / "out");
    RunningProgram run(trackarc_program(), {"extract", "a.dat", "-C", "out"}, dir.path());
    const bool reached = wait_for(run, [&] { return bytes_in(dir / "out") >= moment; });
    run.kill(SIGTERM);
    const RunResult r = run.wait();
    if (reached && r.status != 0) {
      ++landed;
      EXPECT_EQ(r.status, 128 + SIGTERM) << when;
      EXPECT_EQ(r.err, "") << when;
    }
    expect_only_whole_members(dir, when);
    const std::vector<std::string> kept = dir.names("out");
    const RunResult again = trackarc(dir, {"extract", "a.dat", "-C", "out"});
    std::string refused;
    for (const std::string& name : kept)
      refused += "trackarc: " + shown("out/" + name) + ": it exists; not replaced without --force\n";
    EXPECT_EQ(again.status, kept.empty() ? 0 : 1) << when;
    EXPECT_EQ(again.err, refused) << when;
    EXPECT_EQ(dir.names("out"), kLargeNames) << when;
    expect_only_whole_members(dir, when + ", again");
  }
  EXPECT_GT(landed, 0) << "no SIGTERM reached an extract while it ran";
}

// A member that the file-size limit cuts short is told and left out
// altogether, and the others are still written: status 1, as for any
// member that cannot be written.
TEST(TrackarcExtract, FileSizeLimitLeavesNoHalfMember) {
  ScratchDir dir;
  const std::string small(1000, 's');
  dir.write("a.dat", raw_archive(3, {{"A.TXT", 1000, 2 + 81}, {"BIG.TRK", 4u << 20, 1u << 30}, {"Z.TXT", 1000, 2 + 81}},
                                 small));
  fs::create_directory(dir / "out");
  // ulimit -f counts 512-byte blocks: 1 MiB.
  const RunResult r = testing_support::run(
      "/bin/sh", {"-c", "ulimit -f 2048; exec \"$0\" extract a.dat -C out", trackarc_program()}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("trackarc: cannot write member file " + shown("out/big.trk") + ": ")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(dir.names("out"), (std::vector<std::string>{"a.txt", "z.txt"}));
  EXPECT_EQ(dir.read("out/a.txt"), small);
  EXPECT_EQ(dir.read("out/z.txt"), small);
}
