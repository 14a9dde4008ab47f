#include "scan/parallel_scan.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "scan/block_worker.h"
#include "scan/kept_lines.h"
#include "scan/event_count.h"
#include "scan/positioned_blocks.h"
#include "scan/scan_engine.h"
#include "scan/tag_chain.h"
#include "scan/worker_slots.h"
#include "scan/writer_wake.h"

namespace varno1 {

ParallelPlan DefaultParallelPlan(int readers, std::optional<uint64_t> size, size_t block) {
  // Up to a megabyte of context lines for each worker, in kept buffers of 64 KiB: a worker
  // runs ahead of the writer by as many blocks with context lines as it has buffers.
  constexpr int kKeptBuffers = 16;
  constexpr size_t kKeptBufferBytes = 64 * 1024;
  // More workers speed up texts with few context lines, up to twelve. From five processors
  // on, the writer keeps one of its own: it writes what the workers of the other processors
  // keep, for keys that occur often enough to keep it busy.
  constexpr uint64_t kMostWorkers = 12;
  constexpr uint64_t kSharedWriterUpTo = 4;
  uint64_t blocks = size ? std::max<uint64_t>(1, (*size + block - 1) / block) : kMostWorkers;
  uint64_t processors = static_cast<uint64_t>(std::max(readers, 0));
  if (processors < 2) processors = 0;
  if (processors > kSharedWriterUpTo) --processors;
  int workers = static_cast<int>(std::min({processors, kMostWorkers, blocks}));
  // The writer wakes once every few blocks of each worker, and where it has a processor of
  // its own also at a full kept buffer of the worker it waits for.
  constexpr uint64_t kWriterLag = 32;
  bool writer_has_processor = readers > static_cast<int>(kSharedWriterUpTo);
  bool keep_on_processors = workers == 2 && readers == 2;  // see parallel_scan.h
  return {workers,    block, kKeptBufferBytes, kKeptBuffers,
          kWriterLag, writer_has_processor, keep_on_processors};
}

namespace {

// A region waits for the read of the block after it, so there are two workers at least, and
// each keeps its lines in one buffer at least.
ParallelPlan WithTheLeastItTakes(ParallelPlan plan) {
  plan.workers = std::max(plan.workers, 2);
  plan.kept_buffers = std::max(plan.kept_buffers, 1);
  return plan;
}

// The calling thread's side of the scan: it starts the workers, takes what each found in the
// order of the blocks, writes their kept lines and stops at the first failure in that order.
class ThreadedScan final : public WorkerStop {
 public:
  ThreadedScan(std::string_view key, LineLimits limits, const PositionedSource& input,
               const ParallelPlan& plan, ParallelScanSupport& support);
  ~ThreadedScan() { StopWorkers(); }
  std::optional<ScanStatus> Run();
  void StopWorkers() override;

 private:
  BlockWorker& WorkerOf(uint64_t block) { return *workers_[block % workers_.size()]; }
  bool StartWorkers();
  ScanStatus StopAt(ScanStatus status);
  bool NextReadFailed(uint64_t block);
  BlockOutcome AwaitOutcome(BlockWorker& worker, uint64_t block, HandOver handed);
  std::optional<ScanStatus> HandleOutcome(const BlockOutcome& outcome, uint64_t block);
  void WriteKept(KeptPart lines);
  ScanStatus ScanRestInOrder(uint64_t start, const TagState& tag);

  ParallelScanSupport& support_;
  std::string key_;
  LineLimits limits_;
  const PositionedSource& input_;
  ParallelPlan plan_;
  WriterWake writer_;
  TagChain tags_;
  // Workers begin once all have started: one that began at once would share the processor
  // of the thread starting the others until the system moves one of them. An event count, not
  // a `std::latch`, which sleeps as `std::atomic::wait` does (see event_count.h).
  EventCount start_;
  std::vector<std::unique_ptr<BlockWorker>> workers_;
  std::vector<std::thread> threads_;
  TagState tag_;  // the tag that the regions written so far leave
};

ThreadedScan::ThreadedScan(std::string_view key, LineLimits limits,
                           const PositionedSource& input, const ParallelPlan& plan,
                           ParallelScanSupport& support)
    : support_(support),
      key_(key),
      limits_(limits),
      input_(input),
      plan_(WithTheLeastItTakes(plan)),
      tags_(WorkerSlots::kSlots, plan_.workers) {}

// Starts as many of the planned workers as the system has memory and threads for, and the
// scan goes on with those; false when fewer than two started, all stopped and freed again.
// The kept buffers and the workers take all their memory on this thread: once started they
// ask for none.
bool ThreadedScan::StartWorkers() {
  const WorkerShares shares{key_,  limits_, input_,             plan_.block,
                            tags_, writer_, plan_.kept_buffers, plan_.kept_buffer_bytes};
  try {
    workers_.reserve(static_cast<size_t>(plan_.workers));
    threads_.reserve(static_cast<size_t>(plan_.workers));
    for (int i = 0; i < plan_.workers; ++i) {
      workers_.push_back(std::make_unique<BlockWorker>(shares, i));
      BlockWorker* worker = workers_.back().get();
      std::optional<std::thread> thread = support_.StartThread([this, worker] {
        start_.AwaitChangeFrom(0);
        worker->Run(plan_.workers);
      });
      if (!thread) break;
      if (plan_.keep_on_processors) support_.KeepThreadOnProcessor(*thread, i, plan_.workers);
      threads_.push_back(std::move(*thread));
    }
  } catch (const std::bad_alloc&) {
    // The workers started so far go on; one made without its thread is freed below.
  }
  workers_.resize(threads_.size());
  // The workers take their blocks by the count that started, once they begin.
  plan_.workers = static_cast<int>(workers_.size());
  if (plan_.workers > 0) tags_.SetWorkers(plan_.workers);
  if (plan_.wake_at_full_buffer) writer_.WakeAtFullBuffers(plan_.workers);
  for (auto& worker : workers_) worker->slots().SetWorkers(plan_.workers);
  if (workers_.size() >= 2) {
    start_.MoveOn();
    return true;
  }
  // A lone worker begins stopped, and ends before it reads.
  for (auto& worker : workers_) worker->slots().Stop();
  tags_.Stop();
  start_.MoveOn();
  StopWorkers();
  workers_.clear();
  return false;
}

void ThreadedScan::StopWorkers() {
  support_.WatchWorkers(nullptr);
  for (auto& worker : workers_) worker->slots().Stop();
  tags_.Stop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

ScanStatus ThreadedScan::StopAt(ScanStatus status) {
  StopWorkers();
  return status;
}

std::optional<ScanStatus> ThreadedScan::Run() {
  support_.WatchWorkers(this);
  if (!StartWorkers()) return std::nullopt;
  const uint64_t lag = plan_.writer_lag * static_cast<uint64_t>(plan_.workers);
  for (uint64_t block = 0;; ++block) {
    support_.ActOnStopRequest();  // lines that workers found further ahead are dropped
    WorkerSlots& slots = WorkerOf(block).slots();
    HandOver handed = slots.AwaitHandOver(block, lag);
    // A region that read the start of the next block counts only if the block reads whole;
    // otherwise reading in order meets the failure, after the lines before that block.
    if (handed.read.depends_on_next && NextReadFailed(block)) {
      StopWorkers();
      return ScanRestInOrder(handed.read.region_start, tag_);
    }
    while (handed.part) {
      WriteKept(handed.part->lines);
      slots.ReleasePart();
      handed = slots.AwaitHandOver(block, 0);
    }
    if (std::optional<ScanStatus> end = HandleOutcome(handed.outcome, block)) return *end;
    slots.Release(block);
  }
}

// Whether the read of the block after `block` failed: its worker reads it whole, as reading in
// order would, once its slot is free and its own blocks before are written, all of which come
// before `block`.
bool ThreadedScan::NextReadFailed(uint64_t block) {
  return WorkerOf(block + 1).slots().AwaitRead(block + 1).failed;
}

// What the worker found in its block, whose lines are written: nothing when the scan goes on,
// or how it ended.
std::optional<ScanStatus> ThreadedScan::HandleOutcome(const BlockOutcome& outcome,
                                                      uint64_t block) {
  switch (outcome.kind) {
    case Region::Kind::kPastEnd:
      return StopAt(ScanStatus{});
    case Region::Kind::kReadFailure:
      // The region before read this block's first bytes; when only this read failed, the
      // failure is placed inside the line that runs into the block.
      if (block != 0) return StopAt(ScanStatus::ReadFailed(outcome.read_error, true));
      // The first block's bytes before the bad spot hold lines of their own, which reading in
      // order writes before it meets the failure.
      [[fallthrough]];
    case Region::Kind::kTooLong:
      StopWorkers();
      return ScanRestInOrder(outcome.start, tag_);
    case Region::Kind::kNoLineStart:
      return std::nullopt;
    case Region::Kind::kLines:
      break;
  }
  if (outcome.rejected) return StopAt(ScanStatus::LineTooLong(*outcome.rejected));
  if (outcome.read_error != 0) {
    return StopAt(ScanStatus::ReadFailed(outcome.read_error, outcome.inside_line));
  }
  if (outcome.text_ends) return StopAt(ScanStatus{});
  if (outcome.tag_after.set) tag_ = outcome.tag_after;
  return std::nullopt;
}

// The tag before the lines' block is the one the regions written so far leave.
void ThreadedScan::WriteKept(KeptPart lines) {
  lines.FillStandInTags(tag_);
  if (lines.lines != 0) support_.WriteKeptLines(lines.text(), lines.window_sizes());
}

// The block scanner in this thread from a line start on, with the tag that the text before it
// leaves, for a region too long to be read apart: reads at the blocks where reading in order
// makes them.
ScanStatus ThreadedScan::ScanRestInOrder(uint64_t start, const TagState& tag) {
  ScanOutput& output = support_.InOrderOutput();
  ScanEngine engine(key_, limits_, output);
  engine.Restart(tag);
  PositionedBlocks text(input_, plan_.block, start);
  return ScanInOrder(engine, output, support_, text);
}

}  // namespace

std::optional<ScanStatus> ScanBlocksInParallel(std::string_view key, LineLimits limits,
                                               const PositionedSource& input,
                                               const ParallelPlan& plan,
                                               ParallelScanSupport& support) {
  std::unique_ptr<ThreadedScan> scan;
  try {
    scan = std::make_unique<ThreadedScan>(key, limits, input, plan, support);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // no memory for the threads' shared parts
  }
  return scan->Run();
}

}  // namespace varno1
