// Trackarc under what only a POSIX host sets up: signals while it writes
// large members, and a file-size limit.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "trackarc_fixtures.h"

namespace fs = std::filesystem;
using namespace trackarc_test;
using testing_support::RunningProgram;

namespace {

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

// Three members of 32 MiB that share their bytes, a hole in a sparse
// file: writing them takes long enough for a signal to land inside any of
// them.
constexpr std::uint32_t kLargeMember = 32u << 20;
const std::vector<std::string> kLargeNames{"a.trk", "b.trk", "c.trk"};

void write_large_members(const ScratchDir& dir) {
  const std::uint32_t start = 2 + 3 * 27;
  dir.write("a.dat", raw_archive(3, {{"A.TRK", kLargeMember, start}, {"B.TRK", kLargeMember, start},
                                     {"C.TRK", kLargeMember, start}}));
  fs::resize_file(dir / "a.dat", start + kLargeMember);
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

// SIGTERM at several moments of a large extract: every member left under
// its name is whole, no file of one half-written is left, and the same
// extract again writes what is missing and keeps what is there.
TEST(TrackarcSignals, InterruptedExtractLeavesNoMemberCutShort) {
  int landed = 0;
  for (std::uintmax_t moment : {std::uintmax_t(1) << 20, std::uintmax_t(kLargeMember) * 3 / 2,
                                std::uintmax_t(kLargeMember) * 5 / 2}) {
    const std::string when = "after " + std::to_string(moment) + " bytes";
    ScratchDir dir;
    write_large_members(dir);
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
  // BIG.TRK is a hole after the small members' bytes.
  dir.write("a.dat", raw_archive(3, {{"A.TXT", 1000, 2 + 81}, {"BIG.TRK", 4u << 20, 2 + 81 + 1000},
                                     {"Z.TXT", 1000, 2 + 81}},
                                 small));
  fs::resize_file(dir / "a.dat", 2 + 81 + 1000 + (4u << 20));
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

// 29 bytes claiming 2 GiB, extracted under a file-size limit of 1 MiB,
// into a folder and to standard output: the member is left out and told,
// and not a byte of it is written, so the limit is never met.
TEST(TrackarcExtract, NothingWrittenPastWhatTheArchiveHolds) {
  ScratchDir dir;
  const std::string tiny = testing_support::tiny_archive_claiming_2_gib();
  dir.write("tiny.dat", tiny);
  fs::create_directory(dir / "out");
  const std::string told = "trackarc: tiny.dat: member \"TINY.TRK\" is cut short: 2147483648 bytes of it lie past the end of the file\n";
  for (const char* extract : {"extract tiny.dat -C out", "extract -O tiny.dat > out/all"}) {
    const RunResult r = testing_support::run(
        "/bin/sh", {"-c", std::string("ulimit -f 2048; exec \"$0\" ") + extract, trackarc_program()}, dir.path());
    EXPECT_EQ(r.status, 1) << extract;
    EXPECT_EQ(r.err, told) << extract;
  }
  EXPECT_EQ(dir.read("tiny.dat"), tiny);
  EXPECT_EQ(dir.names("out"), std::vector<std::string>{"all"});
  EXPECT_EQ(dir.read("out/all"), "");
}

// However few files the program may hold open, create packs every file of
// a folder, the same archive byte for byte: those it may hold are held
// from the listing to their turn, the others opened when it comes.
TEST(TrackarcCreate, FewDescriptorsPackEveryFileAlike) {
#ifdef PROGRAMS_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
  ScratchDir dir;
  for (int k = 0; k < 150; ++k)
    dir.write("files/F" + std::to_string(1000 + k) + ".TXT", std::string(100 + k, char('a' + k % 26)));
  ASSERT_EQ(trackarc(dir, {"create", "all.dat", "files"}).status, 0);
  const std::string expected = dir.read("all.dat");
  // 100 descriptors let it hold some of the files (the limit less its
  // reserve), 20 none of them.
  for (const int limit : {100, 20}) {
    const RunResult r = testing_support::run(
        "/bin/sh",
        {"-c", "ulimit -n \"$0\" && exec \"$1\" create few.dat files", std::to_string(limit), trackarc_program()},
        dir.path());
    EXPECT_EQ(r.status, 0) << "ulimit -n " << limit << ": " << r.err;
    EXPECT_EQ(dir.read("few.dat"), expected) << "ulimit -n " << limit;
  }
}
