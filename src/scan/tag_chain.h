// The tags that the regions of a text leave, handed from each region to the next. A region's
// context lines carry the tag that the regions before it leave, and that is known only once
// the region before it is scanned: each worker publishes the tag after its block for the
// worker of the next block, which waits for it. Once a region is known to hold a marker line,
// every region after it knows that the tag is set, which is all some of them need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "scan/event_count.h"
#include "scan/scan_engine.h"

namespace varno1 {

class TagChain {
 public:
  // For up to `workers` workers, the worker of block b being b % workers, each of which
  // takes up a block only once its block `slots` turns before is released by the writer.
  //
  // The entry of block b is taken again by block b + (slots + 1) * workers. That block's
  // worker takes it up only once the block `slots` of its turns before, b + workers or later,
  // is released; the writer releases blocks in order, so block b + 1 is released by then, and
  // its worker, the one reader of the entry of block b, has read it.
  TagChain(size_t slots, int workers);

  // Before the workers begin: how many took part, when fewer than planned.
  void SetWorkers(int workers) { readers_ = workers; }

  // Whether a region before `block` is known to hold a marker line.
  bool MarkerBefore(uint64_t block);
  // The tag the regions before `block` leave, once it is published; nothing once only a
  // marker line before is known (the tag is set, its bytes come later), or once stopped.
  std::optional<TagState> AwaitTagBefore(uint64_t block);
  // The tag after `block`, for the worker of block + 1.
  void PublishTagAfter(uint64_t block, const TagState& tag);
  // Wakes every waiter for good.
  void Stop();

 private:
  struct Entry {
    uint64_t block = UINT64_MAX;
    TagState tag;
  };
  // A wake-up of its own for each worker, on a cache line of its own.
  struct alignas(64) Wake {
    EventCount events;
  };

  EventCount& WakeOf(uint64_t block) {
    return wakes_[block % static_cast<uint64_t>(readers_)].events;
  }
  void WakeAll();

  std::mutex lock_;  // for the entries, the first marker block and `stopped_`
  std::vector<Entry> entries_;  // the tag after block b in entry b % size
  uint64_t first_marker_block_ = UINT64_MAX;
  bool stopped_ = false;
  std::unique_ptr<Wake[]> wakes_;
  int readers_;
  int most_readers_;
};

}  // namespace varno1
