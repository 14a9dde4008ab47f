#include "scan/worker_slots.h"

#include <algorithm>
#include <chrono>

namespace varno1 {
namespace {

constexpr std::chrono::microseconds kWriterWatch{200};

}  // namespace

bool WorkerSlots::ClaimBlock(uint64_t block) {
  Slot& slot = SlotOf(block);
  // The worker is not needed before the blocks of the other workers are written: it looks
  // again every few microseconds, and less and less often while a slow disk holds the writer.
  constexpr std::chrono::microseconds kFirstLooks{50};
  constexpr std::chrono::microseconds kLongestLook{1000};
  constexpr int kQuickLooks = 20;
  auto interval = [&](int look) {
    if (look <= kQuickLooks) return kFirstLooks;
    return std::min(kFirstLooks * (1 << std::min(look - kQuickLooks, 5)), kLongestLook);
  };
  // Taken up under the same lock as it is found free.
  auto take_up = [&] {
    if (slot.phase != Phase::kFree || lines_await_writer_) return false;
    slot = Slot{};
    slot.block = block;
    slot.phase = Phase::kWorking;
    return true;
  };
  return AwaitForWorkerLooking(take_up, interval);
}

void WorkerSlots::PublishRead(uint64_t block, const ReadOfBlock& read) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = SlotOf(block);
    slot.read_known = true;
    slot.read = read;
  }
  ChangedForWriter();
}

bool WorkerSlots::HandOverFull(uint64_t block) {
  Slot& slot = SlotOf(block);
  {
    std::lock_guard<std::mutex> hold(lock_);
    slot.phase = Phase::kFull;
  }
  ChangedForWriter();
  return AwaitForWorker([&] { return slot.phase == Phase::kWorking; });
}

void WorkerSlots::Finish(uint64_t block, const BlockOutcome& outcome) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = SlotOf(block);
    slot.outcome = outcome;
    slot.phase = Phase::kDone;
    lines_await_writer_ = outcome.holds_kept_lines;
  }
  ChangedForWriter();
}

// The writer watches for the worker's next change for a while before it sleeps: the next
// block is mostly a few microseconds away.
template <class Ready>
void WorkerSlots::AwaitForWriter(std::unique_lock<std::mutex>& hold, Ready ready) {
  for (;;) {
    if (ready()) return;
    uint32_t seen = to_writer_.Read();  // the worker changes the slots under the lock
    hold.unlock();
    if (!to_writer_.WatchFor(seen, kWriterWatch)) to_writer_.AwaitChangeFrom(seen);
    hold.lock();
  }
}

HandOver WorkerSlots::AwaitHandOver(uint64_t block) {
  std::unique_lock<std::mutex> hold(lock_);
  const Slot& slot = SlotOf(block);
  AwaitForWriter(hold, [&] { return slot.block == block && slot.phase != Phase::kWorking; });
  HandOver handed{slot.read, slot.phase == Phase::kDone, {}};
  if (handed.done) handed.outcome = slot.outcome;
  return handed;
}

ReadOfBlock WorkerSlots::AwaitRead(uint64_t block) {
  std::unique_lock<std::mutex> hold(lock_);
  const Slot& slot = SlotOf(block);
  AwaitForWriter(hold, [&] { return slot.block == block && slot.read_known; });
  return slot.read;
}

void WorkerSlots::ResumeAfterWrite(uint64_t block) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    SlotOf(block).phase = Phase::kWorking;
  }
  WakeWorker();
}

// The worker finds the slot free when it looks again (ClaimBlock).
void WorkerSlots::Release(uint64_t block) {
  std::lock_guard<std::mutex> hold(lock_);
  Slot& slot = SlotOf(block);
  if (slot.outcome.holds_kept_lines) lines_await_writer_ = false;
  slot = Slot{};
}

void WorkerSlots::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
  }
  WakeWorker();
}

}  // namespace varno1
