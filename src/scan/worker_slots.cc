#include "scan/worker_slots.h"

namespace varno1 {

bool EndsWorker(const BlockOutcome& outcome) {
  if (outcome.kind != Region::Kind::kLines && outcome.kind != Region::Kind::kNoLineStart) return true;
  return outcome.text_ends || outcome.read_error != 0 || outcome.rejected.has_value();
}

// A block has at most one part in a buffer that does not end there, and as many that do as
// there are buffers.
WorkerSlots::WorkerSlots(WriterWake& writer, int buffers, size_t buffer_bytes)
    : parts_(kSlots + static_cast<size_t>(std::max(buffers, 1))), writer_(writer) {
  buffers_.resize(static_cast<size_t>(std::max(buffers, 1)));
  for (auto& buffer : buffers_) buffer = std::make_unique<KeptBuffer>(buffer_bytes);
}

template <class Ready>
bool WorkerSlots::WorkerAwaitsWriter(WorkerNeed need, Ready ready) {
  bool pressing = false;
  bool went_on = true;
  for (;;) {
    uint32_t seen = worker_wake_.Read();
    {
      std::lock_guard<std::mutex> hold(lock_);
      worker_needs_ = WorkerNeed::kNothing;
      if (stopped_) {
        went_on = false;
        break;
      }
      if (ready()) break;
      worker_needs_ = need;
    }
    if (!pressing) writer_.StartPressing();
    pressing = true;
    worker_wake_.AwaitChangeFrom(seen);
  }
  if (pressing) writer_.StopPressing();
  return went_on;
}

// The worker waits until half of its slots, or of its buffers, are free again: a wake-up for
// each block the writer frees would cost the writer a system call for each.
bool WorkerSlots::WorkerToWake() const {
  switch (worker_needs_) {
    case WorkerNeed::kSlot:
      return slots_taken_ <= kSlots / 2;
    case WorkerNeed::kBuffer:
      return BuffersTaken() <= buffers_.size() / 2;
    case WorkerNeed::kNothing:
      break;
  }
  return false;
}

bool WorkerSlots::ClaimBlock(uint64_t block) {
  Slot& slot = SlotOf(block);
  // Taken up under the same lock as it is found free.
  return WorkerAwaitsWriter(WorkerNeed::kSlot, [&] {
    if (slot.phase != Phase::kFree) return false;
    slot = Slot{};
    slot.block = block;
    slot.phase = Phase::kWorking;
    ++slots_taken_;
    return true;
  });
}

void WorkerSlots::PublishRead(uint64_t block, const ReadOfBlock& read) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = SlotOf(block);
    slot.read_known = true;
    slot.read = read;
  }
  writer_.Reached(block);
}

KeptBuffer* WorkerSlots::AwaitBuffer() {
  KeptBuffer* buffer = nullptr;
  bool found = WorkerAwaitsWriter(WorkerNeed::kBuffer, [&] {
    if (BuffersTaken() == buffers_.size()) return false;
    buffer = buffers_[buffers_taken_++ % buffers_.size()].get();
    return true;
  });
  return found ? buffer : nullptr;
}

void WorkerSlots::HandOverPart(const HandedPart& part) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    parts_[parts_handed_++ % parts_.size()] = part;
  }
  writer_.Reached(part.block);
  if (part.buffer_ends) writer_.Filled(part.block);
}

void WorkerSlots::Finish(uint64_t block, const BlockOutcome& outcome) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = SlotOf(block);
    slot.outcome = outcome;
    slot.phase = Phase::kDone;
  }
  if (EndsWorker(outcome)) {
    writer_.WorkerEnded();
  } else {
    writer_.Reached(block);
  }
}

template <class Ready>
void WorkerSlots::WriterAwaitsWorker(std::unique_lock<std::mutex>& hold, uint64_t block,
                                     uint64_t lag, Ready ready) {
  if (ready()) return;
  do {
    hold.unlock();
    uint32_t seen = writer_.Read();
    writer_.Target(block, lag);
    hold.lock();
    if (ready()) break;
    hold.unlock();
    writer_.AwaitChangeFrom(seen);
    hold.lock();
  } while (!ready());
  writer_.ClearTarget();
}

HandOver WorkerSlots::AwaitHandOver(uint64_t block, uint64_t lag) {
  std::unique_lock<std::mutex> hold(lock_);
  const Slot& slot = SlotOf(block);
  WriterAwaitsWorker(hold, block, lag, [&] {
    return slot.block == block && (slot.phase == Phase::kDone || PartOf(block));
  });
  HandOver handed{slot.read, std::nullopt, {}};
  if (PartOf(block)) {
    handed.part = parts_[parts_written_ % parts_.size()];
  } else {
    handed.outcome = slot.outcome;
  }
  return handed;
}

ReadOfBlock WorkerSlots::AwaitRead(uint64_t block) {
  std::unique_lock<std::mutex> hold(lock_);
  const Slot& slot = SlotOf(block);
  WriterAwaitsWorker(hold, block, 0, [&] { return slot.block == block && slot.read_known; });
  return slot.read;
}

void WorkerSlots::ReleasePart() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (parts_[parts_written_++ % parts_.size()].buffer_ends) ++buffers_written_;
    wake = WorkerToWake();
  }
  if (wake) worker_wake_.MoveOn();
}

void WorkerSlots::Release(uint64_t block) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    SlotOf(block) = Slot{};
    --slots_taken_;
    wake = WorkerToWake();
  }
  if (wake) worker_wake_.MoveOn();
}

void WorkerSlots::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
  }
  worker_wake_.MoveOn();
}

}  // namespace varno1
