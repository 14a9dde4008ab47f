// How the writer of the threaded scan sleeps and which worker wakes it. A wake-up costs the
// waker a system call and the sleeper a while before it runs, so the writer, once it has
// caught up with the workers, sleeps until a block some turns ahead is handed over by the
// worker of the block it waits for, and takes the blocks before it at one go. That worker
// has not yet reached it, since it has not handed over the earlier block, so the wake-up
// comes; a worker that ends stops the sleep too. A worker that needs the writer (for a slot,
// a kept buffer, or the scan's end) presses: the writer is woken at once, and sleeps for no
// block ahead while any worker presses. Once a worker has ended, the writer sleeps for no
// block ahead either: the workers of the blocks after its last may wait for a tag it never
// gives, and only the writer, taking that block, stops them. Where the writer has a processor
// of its own, a worker of the block it waits for that fills a kept buffer before it gets so
// far wakes it too: the lines to write are there, and writing starts sooner for a key that
// occurs often. (Where it shares one with the workers, that wake-up only takes their time.)
//
// The writer reads the event count, sets its target, tests its state under the state's lock
// and sleeps on the count; a worker changes the state under that lock, then calls Reached or
// Wake. Either the writer's test sees the change or the worker sees the target and moves the
// count on.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "scan/event_count.h"

namespace varno1 {

class WriterWake {
 public:
  static constexpr uint64_t kNoTarget = UINT64_MAX;

  // Before the workers begin: a full kept buffer wakes the writer (see Filled), the blocks of
  // one worker being every `workers`-th one.
  void WakeAtFullBuffers(int workers) { workers_ = static_cast<uint64_t>(std::max(workers, 1)); }

  // --- the writer ---
  uint32_t Read() const { return events_.Read(); }
  // To sleep until the block `lag` blocks beyond `block` (a multiple of the workers) is
  // handed over, or `block` itself while a worker presses or once one has ended; Wake ends the
  // sleep in either case.
  void Target(uint64_t block, uint64_t lag) {
    awaited_.store(block);
    target_.store(block + lag);
    if (lag != 0 && (pressing_.load() > 0 || ended_.load())) target_.store(block);
  }
  void ClearTarget() { target_.store(kNoTarget); }
  void AwaitChangeFrom(uint32_t seen) { events_.AwaitChangeFrom(seen); }

  // --- the workers ---
  // Something of `block` was handed over.
  void Reached(uint64_t block) {
    uint64_t target = block;
    if (target_.load() == block && target_.compare_exchange_strong(target, kNoTarget)) {
      events_.MoveOn();
    }
  }
  // A kept buffer of the worker of `block` is full.
  void Filled(uint64_t block) {
    if (workers_ == 0) return;  // not asked for
    uint64_t target = target_.load();
    uint64_t awaited = awaited_.load();
    if (target == kNoTarget || block < awaited || block >= target) return;
    if ((block - awaited) % workers_ != 0) return;  // another worker's
    if (target_.compare_exchange_strong(target, kNoTarget)) events_.MoveOn();
  }
  // Wakes the writer whatever it waits for.
  void Wake() {
    if (target_.exchange(kNoTarget) != kNoTarget) events_.MoveOn();
  }
  // A worker took its last block: the writer is woken, and sleeps for no block ahead from now
  // on, whether it sleeps already or not yet.
  void WorkerEnded() {
    ended_.store(true);
    Wake();
  }
  // Before a worker waits for the writer, and after.
  void StartPressing() {
    pressing_.fetch_add(1);
    Wake();
  }
  void StopPressing() { pressing_.fetch_sub(1); }

  // --- a test's hook: nothing in the scan asks it ---
  // Whether the writer sleeps now.
  bool WriterAsleep() { return events_.HasSleeper(); }

 private:
  uint64_t workers_ = 0;
  std::atomic<uint64_t> target_ = kNoTarget;
  std::atomic<uint64_t> awaited_ = 0;  // the block of the target's worker the writer waits for
  std::atomic<int> pressing_ = 0;
  std::atomic<bool> ended_ = false;
  EventCount events_;
};

}  // namespace varno1
