// The blocks one worker has taken up, shared between that worker and the writer (the calling
// thread, which takes what the workers found in the order of the blocks). Each side calls only
// the methods of its own side, and neither keeps a reference into a slot: what it needs is
// copied out under the lock.
//
// A slot goes through these phases:
//
//   free     --ClaimBlock-->        working   the worker scans the block
//   working  --PublishRead-->       working   the block's own read is known to the writer
//   working  --HandOverFull-->      full      the worker's kept lines are full; it waits
//   full     --ResumeAfterWrite-->  working   the writer has written them and cleared them
//   working  --Finish-->            done      the worker's outcome waits for the writer
//   done     --Release-->           free      the writer is done with the block
//
// A worker's kept lines are its own while a slot of its is working, and the writer's while
// that slot is full, or done with an outcome that holds kept lines: the worker takes up no
// block until the writer has released that one. After Stop, every wait of the worker's side
// returns false: at once, or at its next look where it looks again by itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "scan/block_region.h"
#include "scan/phase_word.h"
#include "scan/scan_engine.h"

namespace varno1 {

// What a worker found in its block, for the writer.
struct BlockOutcome {
  Region::Kind kind = Region::Kind::kPastEnd;
  uint64_t start = 0;
  bool text_ends = false;
  int read_error = 0;         // the read after the region, or of the block itself, failed
  bool inside_line = false;   // that read came inside a line
  std::optional<size_t> rejected;  // the length of the line that ends the run there
  TagState tag_after;              // set when the region holds a marker line
  bool holds_kept_lines = false;   // context lines wait in the worker's kept lines
};

// The block's own read, known before the block is scanned.
struct ReadOfBlock {
  bool failed = false;
  // The region took bytes of the next block short of the end of the file, which count only
  // when that block reads whole.
  bool depends_on_next = false;
  uint64_t region_start = 0;
};

// What the writer finds when the worker hands the block over.
struct HandOver {
  ReadOfBlock read;
  bool done = false;     // the outcome is there; otherwise the kept lines are full
  BlockOutcome outcome;  // when done
};

class WorkerSlots {
 public:
  // How many of its blocks a worker may have taken up at once, running ahead of the writer.
  static constexpr size_t kSlots = 64;

  // Before the worker begins: its blocks are every `workers`-th one.
  void SetWorkers(int workers) { workers_ = static_cast<uint64_t>(workers); }

  // --- the worker's side ---
  // Takes up `block` once its slot is free and the kept lines of the worker's block before
  // are written; false once stopped.
  bool ClaimBlock(uint64_t block);
  void PublishRead(uint64_t block, const ReadOfBlock& read);
  // The worker's kept lines are full: hands them to the writer and waits until it has written
  // them; false once stopped.
  bool HandOverFull(uint64_t block);
  void Finish(uint64_t block, const BlockOutcome& outcome);
  // Waits until `ready()`, tested under the lock, looking again after interval(n) at the
  // n-th look rather than being woken, so that the writer pays no system call for it; false
  // once stopped.
  template <class Ready, class Interval>
  bool AwaitForWorkerLooking(Ready ready, Interval interval);

  // --- the writer's side ---
  // Waits until the worker hands `block` over: with its kept lines full, or done.
  HandOver AwaitHandOver(uint64_t block);
  // Waits until the block's own read is known.
  ReadOfBlock AwaitRead(uint64_t block);
  void ResumeAfterWrite(uint64_t block);
  void Release(uint64_t block);

  // --- either side ---
  void Stop();

 private:
  enum class Phase : uint8_t { kFree, kWorking, kFull, kDone };
  struct Slot {
    uint64_t block = UINT64_MAX;
    Phase phase = Phase::kFree;
    bool read_known = false;
    ReadOfBlock read;
    BlockOutcome outcome;
  };

  Slot& SlotOf(uint64_t block) { return slots_[(block / workers_) % kSlots]; }
  // Waits until `ready()`, tested under the lock, for a wake-up by the writer.
  template <class Ready>
  bool AwaitForWorker(Ready ready);
  void WakeWorker() { to_worker_.MoveOn(); }
  template <class Ready>
  void AwaitForWriter(std::unique_lock<std::mutex>& hold, Ready ready);
  void ChangedForWriter() { to_writer_.MoveOn(); }

  uint64_t workers_ = 1;
  std::mutex lock_;  // for everything below but the words
  std::array<Slot, kSlots> slots_;
  bool lines_await_writer_ = false;  // a done block's outcome holds the worker's kept lines
  bool stopped_ = false;
  PhaseWord to_worker_;  // the worker sleeps on it
  PhaseWord to_writer_;  // the writer sleeps on it
};

template <class Ready>
bool WorkerSlots::AwaitForWorker(Ready ready) {
  for (;;) {
    uint32_t seen = to_worker_.Read();
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stopped_) return false;
      if (ready()) return true;
    }
    to_worker_.AwaitChangeFrom(seen);
  }
}

template <class Ready, class Interval>
bool WorkerSlots::AwaitForWorkerLooking(Ready ready, Interval interval) {
  for (int look = 1;; ++look) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stopped_) return false;
      if (ready()) return true;
    }
    std::this_thread::sleep_for(interval(look));
  }
}

}  // namespace varno1
