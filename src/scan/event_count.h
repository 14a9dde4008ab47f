// An event count: the one way the threads of the scan wait for each other. It counts the
// changes of some shared state. A waiter reads the count, then tests the state (under the
// state's lock, where it has one) and, when it is not ready, sleeps until the count moves on
// from what it read; a changer changes the state, then moves the count on. Either the waiter's
// test sees the change or its sleep ends at once, so no wake-up is lost between the test and
// the sleep. Moving the count on wakes a sleeper only when one sleeps: a change that nobody
// sleeps for costs no system call.
//
// Sleeping is a condition variable's, not `std::atomic::wait`'s: in the Windows build that wait
// lost wake-ups, and a lost wake-up is a scan that never ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace varno1 {

class EventCount {
 public:
  // The count now, to be read before the state is tested.
  uint32_t Read() const { return count_.load(std::memory_order_seq_cst); }

  // Returns once the count has moved on from `seen` (possibly at once, and possibly after a
  // wake-up that was meant for an earlier change: the caller tests its state again).
  void AwaitChangeFrom(uint32_t seen) {
    std::unique_lock<std::mutex> lock(sleep_lock_);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    while (count_.load(std::memory_order_seq_cst) == seen) woken_.wait(lock);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }

  // After a change of the state: wakes every thread that sleeps on the count.
  void MoveOn() {
    count_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    // Taken so that a sleeper between its test of the count and its sleep is not passed by.
    std::lock_guard<std::mutex> hold(sleep_lock_);
    woken_.notify_all();
  }

  // Whether a thread sleeps on the count now: it has counted itself a sleeper under the lock
  // taken here and lets go of it only in its sleep. For tests, to know that a wait has begun.
  bool HasSleeper() {
    std::lock_guard<std::mutex> hold(sleep_lock_);
    return sleepers_.load(std::memory_order_relaxed) != 0;
  }

 private:
  std::atomic<uint32_t> count_ = 0;
  std::atomic<uint32_t> sleepers_ = 0;
  std::mutex sleep_lock_;
  std::condition_variable woken_;
};

}  // namespace varno1
