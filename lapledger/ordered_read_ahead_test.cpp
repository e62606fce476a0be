#include "lapledger/ordered_read_ahead.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <random>
#include <stdexcept>
#include <string>

#include "host/interruption.h"
#include "host/process.h"

namespace lapledger {
namespace {

using Ahead = OrderedReadAhead<std::string>;

// Every item once, in order, whatever the threads, the window and the time
// each read takes; with no reader thread, or none that can read, every
// item is read on the caller's own thread.
TEST(OrderedReadAhead, HandsEveryItemOverInOrder) {
  struct Case {
    const char* name;
    ReadAheadLimits limits;
    bool readers_read;
  };
  const Case cases[] = {
      {"four readers, wide window", {4, 64}, true},
      {"four readers, window of one", {4, 1}, true},
      {"more readers than the window", {8, 3}, true},
      {"one reader", {1, 5}, true},
      {"no reader thread", {0, 64}, true},
      {"readers that cannot read", {4, 64}, false},
  };
  constexpr std::size_t kCount = 300;
  for (const Case& c : cases) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> read_elsewhere = 0;
    const auto read = [&](std::size_t k) {
      if (std::this_thread::get_id() != caller) ++read_elsewhere;
      thread_local std::minstd_rand random(unsigned(std::hash<std::thread::id>()(std::this_thread::get_id())));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
      return "item " + std::to_string(k);
    };
    std::size_t taken = 0;
    {
      Ahead ahead(kCount, read, [&]() -> Ahead::Read { return c.readers_read ? Ahead::Read(read) : nullptr; },
                  c.limits);
      while (std::optional<std::string> item = ahead.next()) {
        EXPECT_EQ(*item, "item " + std::to_string(taken)) << c.name;
        ++taken;
      }
    }
    EXPECT_EQ(taken, kCount) << c.name;
    if (c.limits.threads == 0 || !c.readers_read) {
      EXPECT_EQ(read_elsewhere, 0) << c.name;
    }
  }
}

// While the caller takes slowly, no read starts more than the window
// ahead of the items it has taken.
TEST(OrderedReadAhead, ReadsNoFurtherThanTheWindowAhead) {
  constexpr std::size_t kCount = 200;
  for (std::size_t window : {1u, 4u, 16u}) {
    std::atomic<std::size_t> furthest = 0;
    const Ahead::Read read = [&](std::size_t k) {
      std::size_t seen = furthest;
      while (k > seen && !furthest.compare_exchange_weak(seen, k)) {
      }
      return std::string();
    };
    Ahead ahead(kCount, read, [&] { return read; }, {.threads = 4, .window = window});
    for (std::size_t taken = 0; taken < kCount; ++taken) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      // Once `taken` items are handed over, items up to taken - 1 + window
      // may be read.
      EXPECT_LE(furthest.load(), taken + window - 1) << "window " << window << ", " << taken << " taken";
      ASSERT_TRUE(ahead.next());
    }
    EXPECT_FALSE(ahead.next());
  }
}

// A read that throws: the items before it come out, then the exception, in
// its turn and on the caller's thread; the items after it still follow.
TEST(OrderedReadAhead, AnExceptionOfAReadIsThrownInItsTurn) {
  for (unsigned threads : {0u, 4u}) {
    const Ahead::Read read = [](std::size_t k) {
      if (k == 5) throw std::runtime_error("item 5 is unreadable");
      return std::to_string(k);
    };
    Ahead ahead(20, read, [&] { return read; }, {.threads = threads, .window = 8});
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(ahead.next(), std::to_string(k));
    EXPECT_THROW(ahead.next(), std::runtime_error);
    for (std::size_t k = 6; k < 20; ++k) EXPECT_EQ(ahead.next(), std::to_string(k));
    EXPECT_FALSE(ahead.next());
  }
}

// Once an interruption is noted nothing more is handed over, and readers
// that wait in a read that never ends by itself (a pipe no one writes) are
// broken off, so that the reading ends.
TEST(OrderedReadAhead, AnInterruptionStopsTheTakingAndBreaksOffTheReaders) {
  host::platform::start_process();  // a signal only notes the interruption
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  constexpr unsigned kReaders = 4;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<unsigned> waiting = 0;
  const Ahead::Read read = [&](std::size_t k) {
    if (k >= 2 && std::this_thread::get_id() != caller) {
      ++waiting;
      char byte;
      EXPECT_EQ(::read(pipe_ends[0], &byte, 1), -1);  // broken off
    }
    return std::to_string(k);
  };
  {
    Ahead ahead(100, read, [&] { return read; }, {.threads = kReaders, .window = 16});
    EXPECT_EQ(ahead.next(), "0");
    EXPECT_EQ(ahead.next(), "1");
    while (waiting < kReaders) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    host::note_interruption(SIGINT);
    EXPECT_FALSE(ahead.next());
  }
  host::clear_interruption();
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
}  // namespace lapledger
