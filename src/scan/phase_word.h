// The one way the threads of the scan wait for each other: a word that counts the changes of
// some shared state. A waiter reads the word, then tests the state (under the state's lock,
// where it has one) and, when it is not ready, watches the word or sleeps until it moves on
// from what it read; a changer changes the state, then moves the word on. Either the waiter's
// test sees the change or its wait ends at once. Moving the word on wakes a sleeper only when
// one sleeps: a change that nobody sleeps for costs no system call.
//
// Sleeping is a condition variable's, not `std::atomic::wait`'s: the standard library built for
// Windows here loses wake-ups of that wait, and a lost wake-up is a scan that never ends.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace varno1 {

inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

class PhaseWord {
 public:
  // What the word says now, to be read before the state is tested.
  uint32_t Read() const { return word_.load(std::memory_order_seq_cst); }

  // Returns once the word has moved on from `seen` (possibly at once, and possibly after a
  // wake-up that was meant for an earlier change: the caller tests its state again).
  void AwaitChangeFrom(uint32_t seen) {
    std::unique_lock<std::mutex> lock(sleep_lock_);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    while (word_.load(std::memory_order_seq_cst) == seen) woken_.wait(lock);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }

  // Watches the word without sleeping for up to `budget`; true once it moved on from `seen`.
  bool WatchFor(uint32_t seen, std::chrono::microseconds budget) const {
    auto until = std::chrono::steady_clock::now() + budget;
    for (uint32_t round = 1;; ++round) {
      if (word_.load(std::memory_order_seq_cst) != seen) return true;
      if (round % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
      PauseProcessor();
    }
  }

  // After a change of the state: wakes every thread that sleeps on the word.
  void MoveOn() {
    word_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    // Taken so that a sleeper between its test of the word and its sleep is not passed by.
    std::lock_guard<std::mutex> lock(sleep_lock_);
    woken_.notify_all();
  }

 private:
  std::atomic<uint32_t> word_ = 0;
  std::atomic<uint32_t> sleepers_ = 0;
  std::mutex sleep_lock_;
  std::condition_variable woken_;
};

}  // namespace varno1
