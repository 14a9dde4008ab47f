#include "scan/block_worker.h"

#include <algorithm>
#include <chrono>

namespace varno1 {
namespace {

BlockOutcome OutcomeOf(const Region& region) {
  BlockOutcome outcome;
  outcome.kind = region.kind;
  outcome.start = region.start;
  outcome.text_ends = region.text_ends;
  outcome.read_error = region.read_error;
  return outcome;
}

ReadOfBlock ReadOf(const Region& region) {
  // A region that read the next block to the end of the file leaves nothing of it to fail.
  return {region.kind == Region::Kind::kReadFailure, region.takes_next_block && !region.read_to_end,
          region.start};
}

}  // namespace

BlockWorker::BlockWorker(const WorkerShares& shares, int index)
    : tags_(shares.tags),
      rooms_(shares.rooms),
      index_(index),
      kept_([this](KeptLines&) { return FindRoomOrHandOver(); }),
      reader_(shares.reader, shares.block_size),
      engine_(shares.key, shares.limits, counted_) {}

void BlockWorker::Run(int workers) {
  for (uint64_t next = static_cast<uint64_t>(index_); slots_.ClaimBlock(next);
       next += static_cast<uint64_t>(workers)) {
    BlockOutcome outcome = ScanBlock(next);
    slots_.Finish(next, outcome);
    if (outcome.kind != Region::Kind::kLines && outcome.kind != Region::Kind::kNoLineStart) return;
    if (outcome.text_ends || outcome.read_error != 0 || outcome.rejected) return;
  }
}

// A region whose tag before it is known, or is known to be set, is scanned once; the tag
// fills in the stand-in later.
BlockOutcome BlockWorker::ScanBlock(uint64_t block) {
  current_ = block;
  Region region = reader_.Read(block);
  slots_.PublishRead(block, ReadOf(region));
  awaiting_tag_ = false;
  BlockOutcome outcome = OutcomeOf(region);
  if (region.kind == Region::Kind::kNoLineStart) {
    if (std::optional<TagState> before = tags_.AwaitTagBefore(block)) {
      tags_.PublishTagAfter(block, *before);
    }
  }
  if (region.kind != Region::Kind::kLines) return outcome;
  std::optional<TagState> before;
  if (block == 0) {
    before = TagState{};
  } else if (!tags_.MarkerBefore(block)) {
    before = CountLines(block, region, outcome);
    if (counted_.counted() == 0) return outcome;
    outcome = OutcomeOf(region);  // the lines are scanned again
  }
  KeepLines(block, region, before, outcome);
  outcome.holds_kept_lines = !kept_.bytes().empty();
  return outcome;
}

// Returns the tag before the region, as far as it is known once the lines are counted, when
// there are lines to keep.
std::optional<TagState> BlockWorker::CountLines(uint64_t block, const Region& region,
                                                BlockOutcome& outcome) {
  counted_.Reset();
  engine_.Restart(TagState{}, counted_);
  ScanRegion(region, outcome);
  outcome.tag_after = engine_.tag_state();
  if (outcome.tag_after.set) {
    tags_.PublishTagAfter(block, outcome.tag_after);
    if (counted_.counted() == 0) return std::nullopt;
  }
  std::optional<TagState> before = tags_.AwaitTagBefore(block);
  if (before && !outcome.tag_after.set) tags_.PublishTagAfter(block, *before);
  return before;
}

void BlockWorker::KeepLines(uint64_t block, const Region& region,
                            const std::optional<TagState>& before, BlockOutcome& outcome) {
  static constexpr TagState kStandIn{true, {'?', '?', '?', '?'}};
  awaiting_tag_ = !before;
  kept_.Start();
  engine_.Restart(before.value_or(kStandIn), kept_);
  ScanRegion(region, outcome);
  if (kept_.marker_met()) {
    outcome.tag_after = engine_.tag_state();
    tags_.PublishTagAfter(block, outcome.tag_after);
  } else if (before) {
    tags_.PublishTagAfter(block, *before);
  }
}

// The region's lines, up to a line that ends the run or a read that failed after them.
void BlockWorker::ScanRegion(const Region& region, BlockOutcome& outcome) {
  ScanStatus status = engine_.Feed(region.bytes);
  if (status.ok() && region.read_error != 0) {
    outcome.inside_line = engine_.InsideLine();
  } else if (status.ok()) {
    status = engine_.Finish();
  }
  if (!status.ok()) outcome.rejected = status.line_length;
}

// A worker waiting for a room looks again after about as long as the blocks still before
// its turn take to be written, so that it is scanning again when its turn comes, however slow
// the writes are and however long it has waited.
std::chrono::microseconds BlockWorker::RoomLookInterval() const {
  constexpr std::chrono::microseconds kLookPerBlock{20};
  constexpr std::chrono::microseconds kLongestLook{1000};
  uint64_t turn = rooms_.written() + rooms_.count();  // the first block without a room
  uint64_t blocks_before = current_ >= turn ? current_ - turn + 1 : 1;
  return std::min(kLookPerBlock * static_cast<int64_t>(blocks_before), kLongestLook);
}

// The kept lines are full: a block without a room waits for its turn to take one, and one
// with a room hands its lines to the writer. False when the scan stops before the room comes.
bool BlockWorker::FindRoomOrHandOver() {
  if (kept_.has_room()) {
    if (!slots_.HandOverFull(current_)) kept_.Clear();  // the lines are not wanted
    return true;
  }
  KeptRoom* room = nullptr;
  if (!slots_.AwaitForWorkerLooking([&] { return (room = rooms_.RoomFor(current_)) != nullptr; },
                                    [&](int) { return RoomLookInterval(); })) {
    return false;
  }
  kept_.Use(*room);
  return true;
}

}  // namespace varno1
