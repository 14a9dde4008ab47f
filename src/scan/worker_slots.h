// The blocks one worker has taken up, and the kept buffers its context lines wait in, shared
// between that worker and the writer (the calling thread, which takes what the workers found
// in the order of the blocks). Each side calls only the methods of its own side, and neither
// keeps a reference into a slot: what it needs is copied out under the lock.
//
// A slot goes through these phases:
//
//   free     --ClaimBlock-->        working   the worker scans the block
//   working  --PublishRead-->       working   the block's own read is known to the writer
//   working  --Finish-->            done      the worker's outcome waits for the writer
//   done     --Release-->           free      the writer is done with the block
//
// The worker's kept buffers form a ring, used in turn, each for the context lines of as many
// blocks as fit: it hands each block's part of a buffer over (HandOverPart) at the block's end
// and when the buffer is full, and then takes the next buffer (AwaitBuffer); the writer writes
// the parts in the order they were handed over (ReleasePart), and a buffer is free again once
// its last part is written. A block's parts are handed over before its slot is done, so the
// worker goes on to its next blocks while its lines wait, as far as its slots and buffers
// reach. The bytes of a part are the writer's from its hand-over until it is written; the rest
// of the buffer is the worker's.
//
// Waits: the worker waits for the writer to free a slot or a buffer: when it runs out of
// either it presses the writer and sleeps until half of them are free again. The writer waits
// for a worker to hand a block over, asleep as WriterWake says. After Stop, every wait of the
// worker's side returns false; the writer's waits end only by what a worker hands over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "scan/block_region.h"
#include "scan/kept_lines.h"
#include "scan/event_count.h"
#include "scan/scan_engine.h"
#include "scan/writer_wake.h"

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
};

// Whether the worker stops after the block: the scan ends there, whatever comes after it.
bool EndsWorker(const BlockOutcome& outcome);

// The block's own read, known before the block is scanned.
struct ReadOfBlock {
  bool failed = false;
  // The region took bytes of the next block short of the end of the file, which count only
  // when that block reads whole.
  bool depends_on_next = false;
  uint64_t region_start = 0;
};

// A block's context lines in one kept buffer, handed over; the buffer is free again once it is
// written when `buffer_ends`.
struct HandedPart {
  uint64_t block = 0;
  KeptPart lines;
  bool buffer_ends = false;
};

// What the writer finds when the worker hands the block over: a part of its lines, or its
// outcome once done.
struct HandOver {
  ReadOfBlock read;
  std::optional<HandedPart> part;
  BlockOutcome outcome;  // when no part is handed
};

class WorkerSlots {
 public:
  // How many of its blocks a worker may have taken up at once, running ahead of the writer.
  static constexpr size_t kSlots = 64;

  // `buffers` kept buffers of `buffer_bytes` each, all taken here (std::bad_alloc when the
  // system has no memory for them); `writer` is how the writer of the scan sleeps.
  WorkerSlots(WriterWake& writer, int buffers, size_t buffer_bytes);

  // Before the worker begins: its blocks are every `workers`-th one.
  void SetWorkers(int workers) { workers_ = static_cast<uint64_t>(workers); }

  // --- the worker's side ---
  // Takes up `block` once its slot is free; false once stopped.
  bool ClaimBlock(uint64_t block);
  void PublishRead(uint64_t block, const ReadOfBlock& read);
  // The next kept buffer to fill, once the writer has written what it held; nullptr once
  // stopped.
  KeptBuffer* AwaitBuffer();
  void HandOverPart(const HandedPart& part);
  void Finish(uint64_t block, const BlockOutcome& outcome);

  // --- the writer's side ---
  // Waits until the worker hands `block` over: a part of its lines, or its outcome; asleep,
  // until a block `lag` further on is (see WriterWake).
  HandOver AwaitHandOver(uint64_t block, uint64_t lag);
  // Waits until the block's own read is known.
  ReadOfBlock AwaitRead(uint64_t block);
  // The part handed over first is written.
  void ReleasePart();
  void Release(uint64_t block);

  // --- either side ---
  void Stop();

  // --- a test's hook: nothing in the scan asks it ---
  // Whether the worker sleeps in one of its waits now.
  bool WorkerAsleep() { return worker_wake_.HasSleeper(); }

 private:
  enum class Phase : uint8_t { kFree, kWorking, kDone };
  struct Slot {
    uint64_t block = UINT64_MAX;
    Phase phase = Phase::kFree;
    bool read_known = false;
    ReadOfBlock read;
    BlockOutcome outcome;
  };

  Slot& SlotOf(uint64_t block) { return slots_[(block / workers_) % kSlots]; }
  size_t BuffersTaken() const { return static_cast<size_t>(buffers_taken_ - buffers_written_); }
  bool PartOf(uint64_t block) const {
    return parts_written_ != parts_handed_ && parts_[parts_written_ % parts_.size()].block == block;
  }
  // What the worker sleeps for, until the writer has freed enough of it.
  enum class WorkerNeed : uint8_t { kNothing, kSlot, kBuffer };
  // The worker's wait for the writer: until `ready` (under the lock) finds the slot or buffer
  // that `need` names freed; presses the writer while it sleeps. False once stopped.
  template <class Ready>
  bool WorkerAwaitsWriter(WorkerNeed need, Ready ready);
  // The writer's wait for a worker: until `ready` (under `hold`) finds what the worker of
  // `block` hands over; asleep until a block `lag` further on is (see WriterWake).
  template <class Ready>
  void WriterAwaitsWorker(std::unique_lock<std::mutex>& hold, uint64_t block, uint64_t lag,
                          Ready ready);
  // After the writer freed a slot or a buffer, under the lock: whether the worker is to be
  // woken.
  bool WorkerToWake() const;

  uint64_t workers_ = 1;
  std::vector<std::unique_ptr<KeptBuffer>> buffers_;  // the ring of kept buffers
  std::mutex lock_;  // for everything below but the event counts
  std::array<Slot, kSlots> slots_;
  size_t slots_taken_ = 0;
  uint64_t buffers_taken_ = 0;  // buffer b is buffers_[b % size]
  uint64_t buffers_written_ = 0;
  std::vector<HandedPart> parts_;  // part p at p % size
  uint64_t parts_handed_ = 0;
  uint64_t parts_written_ = 0;
  WorkerNeed worker_needs_ = WorkerNeed::kNothing;  // what the worker sleeps for
  bool stopped_ = false;
  EventCount worker_wake_;  // the worker sleeps on it
  WriterWake& writer_;
};

}  // namespace varno1
