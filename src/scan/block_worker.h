// One worker of the threaded scan: takes every n-th block of the text in turn, reads it at its
// own position with the bytes of the next block that its last line runs into, and scans apart
// the lines that begin in it, keeping their context lines in kept buffers of its own that it
// hands to the writer as they fill and at the region's end. The tag before a region is known
// only once the regions before it are scanned, so a region whose tag is neither known nor
// known to be set has its context lines counted first, which tells the regions after it their
// tag as early as possible, and is scanned again to keep them only when there are any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/block_region.h"
#include "scan/block_source.h"
#include "scan/kept_lines.h"
#include "scan/line_limits.h"
#include "scan/scan_engine.h"
#include "scan/tag_chain.h"
#include "scan/worker_slots.h"

namespace varno1 {

// What the workers of one scan share.
struct WorkerShares {
  std::string_view key;
  LineLimits limits;
  const PositionedSource& reader;
  size_t block_size;
  TagChain& tags;
  WriterWake& writer;
  int buffers;          // each worker's kept buffers for context lines
  size_t buffer_bytes;  // and their size
};

class BlockWorker {
 public:
  BlockWorker(const WorkerShares& shares, int index);

  // Scans blocks index, index + workers, ... until the text ends there or the slots are
  // stopped; its slots know `workers` already. A worker stopped in the middle of a block scans
  // it to its end, which is soon, with nothing waited for, and returns.
  void Run(int workers);

  WorkerSlots& slots() { return slots_; }

 private:
  BlockOutcome ScanBlock(uint64_t block);
  std::optional<TagState> CountLines(uint64_t block, const Region& region, BlockOutcome& outcome);
  void KeepLines(uint64_t block, const Region& region, const std::optional<TagState>& before,
                 BlockOutcome& outcome);
  void ScanRegion(const Region& region, BlockOutcome& outcome);
  KeptBuffer* HandOverAndAwaitBuffer();
  void HandOverKept();

  TagChain& tags_;
  int index_;
  uint64_t current_ = 0;  // the block being scanned
  WorkerSlots slots_;
  KeptLines kept_;
  RegionReader reader_;
  CountedLines counted_;
  ScanEngine engine_;  // counts a region's lines, then keeps them
};

}  // namespace varno1
