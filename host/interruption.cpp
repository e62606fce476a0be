/*
 * Keeps the number of the last noted signal in one atomic, zero meaning none, from which the other
 * functions tell whether to stop, wake a thread or end the process.
 */
#include "host/interruption.h"

#include <atomic>

#include "host/process.h"

namespace host {

namespace {

// Lock-free, so a signal handler may store into it.
std::atomic<int> noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

// Relaxed order is enough, as no other data is handed over with the number.
void note_interruption(int signal) { noted_signal.store(signal, std::memory_order_relaxed); }

bool interrupted() { return noted_signal.load(std::memory_order_relaxed) != 0; }

base::Error interruption_error() { return {"interrupted", ""}; }

void pass_interruption_to(std::thread& thread) {
  if (int signal = noted_signal.load(std::memory_order_relaxed)) platform::pass_interruption(thread, signal);
}

void end_if_interrupted() {
  if (int signal = noted_signal.load(std::memory_order_relaxed)) platform::end_by_interruption(signal);
}

void clear_interruption() { noted_signal.store(0, std::memory_order_relaxed); }

}  // namespace host
