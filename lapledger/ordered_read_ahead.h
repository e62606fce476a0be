// Reading ahead, handed over in order: items 0 to count-1 are read on a
// few threads of their own while the caller takes them one after another
// in their order, so that a wait for the disk on one item overlaps the
// reads of the next ones. What is read and not yet taken is bounded by a
// window of items, whatever their count: a reader that far ahead waits for
// the caller. Where the host gives no thread, or no reader thread can
// read, the caller reads each item itself as it takes it.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "host/interruption.h"

namespace lapledger {

struct ReadAheadLimits {
  unsigned threads = 4;
  // Items read and not yet taken, at most.
  std::size_t window = 64;
};

template <class Item>
class OrderedReadAhead {
 public:
  using Read = std::function<Item(std::size_t index)>;

  // `own_read` reads on the caller's thread. `reader_read` is called once
  // on each reader thread, for the read that thread uses: an empty one
  // leaves that thread out (it could not get what it reads through).
  OrderedReadAhead(std::size_t count, Read own_read, std::function<Read()> reader_read, ReadAheadLimits limits = {})
      : count_(count), own_read_(std::move(own_read)), reader_read_(std::move(reader_read)),
        slots_(std::max<std::size_t>(limits.window, 1)) {
    threads_.reserve(limits.threads);
    try {
      for (unsigned k = 0; k < limits.threads && k < count; ++k) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // A host that gives fewer threads (or none) gets the reading done by
      // those it gave, and by the caller.
    }
  }

  // Stops the readers and waits for them. After an interruption they are
  // broken off in whatever read waits.
  ~OrderedReadAhead() {
    std::unique_lock<std::mutex> held(mutex_);
    stopping_ = true;
    room_.notify_all();
    while (finished_ < threads_.size()) {
      for (std::thread& thread : threads_) host::pass_interruption_to(thread);
      ready_.wait_for(held, kPoll);
    }
    held.unlock();
    for (std::thread& thread : threads_) thread.join();
  }

  OrderedReadAhead(const OrderedReadAhead&) = delete;
  OrderedReadAhead& operator=(const OrderedReadAhead&) = delete;

  // The next item in order, once it is read; nothing after the last, or
  // once an interruption is noted. An exception its read threw is thrown
  // here, in its turn.
  std::optional<Item> next() {
    std::unique_lock<std::mutex> held(mutex_);
    if (taken_ == count_) return std::nullopt;
    Slot& slot = slots_[taken_ % slots_.size()];
    while (!slot.done) {
      if (host::interrupted()) return std::nullopt;
      if (claimed_ < taken_ + slots_.size() && claimed_ < count_) {
        // Rather than wait, the caller reads the next item no reader has
        // claimed: this one when none has it, else one further on.
        const std::size_t index = claimed_++;
        held.unlock();
        read_into(slots_[index % slots_.size()], index, own_read_);
        held.lock();
      } else {
        // A signal does not wake a wait: it is looked for now and then.
        ready_.wait_for(held, kPoll);
      }
    }
    if (host::interrupted()) return std::nullopt;
    std::optional<Item> item = std::move(slot.item);
    const std::exception_ptr failure = slot.failure;
    slot.item.reset();
    slot.failure = nullptr;
    slot.done = false;
    ++taken_;
    // The readers wait until a stretch of the window is free, so that each
    // wake-up sets them to several reads, not one.
    if (taken_ + slots_.size() - claimed_ == std::min(kRoomToWake, slots_.size())) room_.notify_all();
    if (failure) std::rethrow_exception(failure);
    return item;
  }

 private:
  static constexpr std::chrono::milliseconds kPoll{20};
  static constexpr std::size_t kRoomToWake = 16;

  struct Slot {
    bool done = false;
    std::optional<Item> item;
    std::exception_ptr failure;
  };

  // Reads item `index` into its slot, unlocked: no one else touches a slot
  // claimed and not done.
  void read_into(Slot& slot, std::size_t index, const Read& read) {
    std::optional<Item> item;
    std::exception_ptr failure;
    try {
      item.emplace(read(index));
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> held(mutex_);
    slot.item = std::move(item);
    slot.failure = failure;
    slot.done = true;
    // Only the item the caller takes next is waited for.
    if (index == taken_) ready_.notify_one();
  }

  // A reader thread: claims the next item in order while it lies inside
  // the window, until none is left or the reading stops.
  void work() {
    Read read;
    try {
      read = reader_read_();
    } catch (...) {
      // Left out, as a thread that could not get its read.
    }
    std::unique_lock<std::mutex> held(mutex_);
    while (read) {
      room_.wait(held, [&] { return stopping_ || claimed_ == count_ || claimed_ < taken_ + slots_.size(); });
      if (stopping_ || claimed_ == count_ || host::interrupted()) break;
      const std::size_t index = claimed_++;
      held.unlock();
      read_into(slots_[index % slots_.size()], index, read);
      held.lock();
    }
    ++finished_;
    ready_.notify_one();
  }

  const std::size_t count_;
  const Read own_read_;
  const std::function<Read()> reader_read_;
  std::mutex mutex_;
  std::condition_variable ready_;  // the caller's: an item read, a reader gone
  std::condition_variable room_;   // the readers': room in the window, or the end
  std::vector<Slot> slots_;  // item k in slot k % window
  std::size_t claimed_ = 0;  // items below it are read or being read
  std::size_t taken_ = 0;    // items below it are handed over
  std::size_t finished_ = 0; // reader threads that have stopped
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lapledger
