// Trackarc end to end, where its output goes and how it ends: a reader
// that stops early, standard output that cannot be written, and the
// message and status of a file or folder that is not there, alike in
// every command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "trackarc_fixtures.h"
#include "two_users.h"
#include "windows_under_wine.h"

namespace {

using namespace trackarc_test;

// 2400 members of one byte: each listing or comparison runs far past what
// a pipe holds.
std::string many_members() {
  std::vector<Member> members;
  for (int k = 0; k < 2400; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "M%04d.TXT", k);
    members.push_back({name, "x"});
  }
  return packed_archive(members);
}

// What a shell shows for a program that SIGPIPE ended.
constexpr int kEndedByClosedPipe = 128 + 13;

}  // namespace

// A reader that stops early ends the command at once, without a word: the
// status is that of a closed pipe, never one a script reads as "cannot
// be read", and what the reader took is the start of the output.
TEST(TrackarcOutput, AReaderThatStopsEarlyEndsTheCommandQuietly) {
  ScratchDir dir;
  dir.write("big.dat", many_members());
  dir.write("big2.dat", many_members());
  const struct {
    Words args;
    std::size_t lines;  // that the reader takes: head -1 takes one, a reader that is gone none
  } cases[] = {
      {{"list", "big.dat"}, 1},
      {{"list", "big.dat"}, 0},
      {{"list", "--format=json", "big.dat"}, 2},
      {{"diff", "big.dat", "big2.dat"}, 1},
  };
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args) + " read for " + std::to_string(c.lines) + " lines";
    const RunResult whole = trackarc(dir, c.args);
    ASSERT_EQ(whole.status, 0) << shown << ": " << whole.err;
    const RunResult r = testing_support::run_into_closed_pipe(trackarc_program(), c.args, dir.path(), c.lines);
    EXPECT_EQ(r.status, kEndedByClosedPipe) << shown;
    EXPECT_EQ(r.err, "") << shown;
    std::size_t end = 0;
    for (std::size_t k = 0; k < c.lines; ++k) end = whole.out.find('\n', end) + 1;
    EXPECT_EQ(r.out, whole.out.substr(0, end)) << shown;
  }
}

// A command whose output waits on a pipe that nobody reads ends at a
// signal, by the signal, and says nothing.
TEST(TrackarcOutput, AnInterruptionEndsTheCommandWhoseOutputWaitsOnAPipe) {
  // Wine writes to a POSIX pipe with a write() of its own, which no
  // Windows call breaks off, and sees Ctrl-C only once that write is done.
  if (testing_support::wine::active()) GTEST_SKIP() << "a Windows program's write to a POSIX pipe under Wine";
  const Words commands[] = {{"list", "a.dat"}, {"diff", "a.dat", "b.dat"}, {"extract", "c.dat", "-O"}};
  for (const Words& command : commands)
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      ScratchDir dir;
      dir.write("a.dat", many_members());
      dir.write("b.dat", many_members());
      dir.write("c.dat", packed_archive({{"BIG.TRK", std::string(1 << 20, 'b')}}));
      testing_support::UnreadPipe pipe(dir / "pipe");
      testing_support::RunningProgram run(trackarc_program(), command, dir.path(), {}, pipe.path());
      ASSERT_TRUE(pipe.filled_by(run)) << command[0] << ": the pipe was never filled";
      run.kill(signal);
      // A hang check: an end within the second is what is asked for.
      const bool ended = testing_support::ended_within(run, std::chrono::seconds(10));
      EXPECT_TRUE(ended) << command[0] << ": still running 10 s after signal " << signal;
      if (!ended) run.kill();
      const RunResult r = run.wait();
      EXPECT_EQ(r.status, 128 + signal) << command[0];
      EXPECT_EQ(r.err, "") << command[0] << ", signal " << signal;
    }
}

// Standard output that cannot be written for any other reason: one line
// with the host's reason, status 2, whatever the command.
TEST(TrackarcOutput, StandardOutputThatCannotBeWrittenIsToldWithItsReason) {
  // /dev/full is this host's; a Windows program sees a device there.
  if (access("/dev/full", W_OK) != 0 || testing_support::wine::active()) GTEST_SKIP() << "no /dev/full here";
  ScratchDir dir;
  dir.write("s.dat", packed_archive({{"A.TRK", "aaaa"}, {"B.TXT", "bb"}}));
  const Words cases[] = {{"list", "s.dat"}, {"check", "s.dat"}, {"info", "s.dat"},
                         {"diff", "s.dat", "s.dat"}, {"--help"}, {"--version"}};
  for (const Words& args : cases) {
    const RunResult r = testing_support::RunningProgram(trackarc_program(), args, dir.path(), {}, "/dev/full").wait();
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, "trackarc: standard output")) << ::testing::PrintToString(args);
  }
}

// A file or folder that is not there is named in its message, and ends
// every command with status 2, before anything is written.
TEST(TrackarcOutput, WhatIsNotThereIsNamedAndEndsEveryCommandAlike) {
  const struct {
    Words args;
    std::string what;
  } cases[] = {
      {{"extract", "v1.dat", "-C", "v1.dat/deep", "a.trk"}, shown("v1.dat/deep") + ": cannot open folder"},
      {{"create", "nothere/x.dat", "in"}, shown("nothere/x.dat") + ": cannot open folder"},
      {{"add", "nothere/x.dat", "in"}, shown("nothere/x.dat") + ": cannot open folder"},
      {{"create", "x.dat", "nofile"}, "nofile"},
      {{"add", "v1.dat", "nofile"}, "nofile"},
      {{"create", "x.dat", "nothere/deep"}, shown("nothere/deep") + ": cannot open folder"},
      {{"add", "nofile.dat", "nofile"}, "nofile"},
      {{"remove", "nofile.dat", "a.trk"}, "nofile.dat: cannot open"},
      {{"rename", "nofile.dat", "a.trk", "b.trk"}, "nofile.dat: cannot open"},
      {{"extract", "nofile.dat"}, "nofile.dat: cannot open"},
      {{"list", "nofile.dat"}, "nofile.dat: cannot open"},
      {{"check", "nofile.dat"}, "nofile.dat: cannot open"},
      {{"info", "nofile.dat"}, "nofile.dat: cannot open"},
      {{"diff", "v1.dat", "nofile.dat"}, "nofile.dat: cannot open"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("v1.dat", packed_archive({{"A.TRK", "aaaa"}}));
    dir.write("in/b.txt", "bb");
    const auto before = snapshot(dir.path());
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, "trackarc: " + c.what)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(snapshot(dir.path()), before) << ::testing::PrintToString(c.args);
  }
}

// Every message shows a name from outside with each byte that would not
// show spelled out and its backslash doubled, so that a name holding "\t"
// reads apart from one holding a tab and no byte (0x9B, the 8-bit CSI,
// included) reaches the terminal raw.
TEST(TrackarcOutput, MessagesEscapeEveryByteThatWouldNotShowAndDoubleABackslash) {
  const struct {
    Words args;
    std::string err;
  } cases[] = {
      {{"extract", "v1.dat", "a\\t.trk"}, "trackarc: v1.dat: no member matches a\\\\t.trk\n"},
      {{"extract", "v1.dat", "\xc2\x9b" "2J\t\xc3\xa9"}, "trackarc: v1.dat: no member matches \\xC2\\x9B2J\\t\xc3\xa9\n"},
      {{"remove", "v1.dat", "\xc3\xbf\\"}, "trackarc: v1.dat: no member matches \xc3\xbf\\\\; nothing removed\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("v1.dat", packed_archive({{"A.TRK", "aaaa"}}));
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
  }
}
