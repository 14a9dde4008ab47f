#include "scan/tag_chain.h"

namespace varno1 {

TagChain::TagChain(size_t slots, int workers)
    : entries_((slots + 1) * static_cast<size_t>(workers)),
      wakes_(new Wake[static_cast<size_t>(workers)]),
      readers_(workers),
      most_readers_(workers) {}

bool TagChain::MarkerBefore(uint64_t block) {
  std::lock_guard<std::mutex> hold(lock_);
  return first_marker_block_ < block;
}

std::optional<TagState> TagChain::AwaitTagBefore(uint64_t block) {
  if (block == 0) return TagState{};
  EventCount& wake = WakeOf(block);
  for (;;) {
    uint32_t seen = wake.Read();
    {
      std::lock_guard<std::mutex> hold(lock_);
      const Entry& entry = entries_[(block - 1) % entries_.size()];
      if (entry.block == block - 1) return entry.tag;
      if (stopped_ || first_marker_block_ < block) return std::nullopt;
    }
    wake.AwaitChangeFrom(seen);
  }
}

void TagChain::PublishTagAfter(uint64_t block, const TagState& tag) {
  bool first_marker = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    entries_[block % entries_.size()] = {block, tag};
    if (tag.set && block < first_marker_block_) {
      first_marker_block_ = block;
      first_marker = true;
    }
  }
  // A new earliest marker can answer waiters at any later block, so all are woken; otherwise only
  // the next block's worker has news.
  if (first_marker) {
    WakeAll();
  } else {
    WakeOf(block + 1).MoveOn();
  }
}

void TagChain::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
  }
  WakeAll();
}

void TagChain::WakeAll() {
  for (int i = 0; i < most_readers_; ++i) wakes_[i].events.MoveOn();
}

}  // namespace varno1
