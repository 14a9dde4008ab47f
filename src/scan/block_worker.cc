#include "scan/block_worker.h"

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
      index_(index),
      slots_(shares.writer, shares.buffers, shares.buffer_bytes),
      kept_([this](KeptLines&) { return HandOverAndAwaitBuffer(); }),
      reader_(shares.reader, shares.block_size),
      engine_(shares.key, shares.limits, counted_) {}

void BlockWorker::Run(int workers) {
  for (uint64_t next = static_cast<uint64_t>(index_); slots_.ClaimBlock(next);
       next += static_cast<uint64_t>(workers)) {
    BlockOutcome outcome = ScanBlock(next);
    slots_.Finish(next, outcome);
    if (EndsWorker(outcome)) return;
  }
}

// A region whose tag before it is known, or is known to be set, is scanned once; the tag
// fills in the stand-in later.
BlockOutcome BlockWorker::ScanBlock(uint64_t block) {
  current_ = block;
  Region region = reader_.Read(block);
  slots_.PublishRead(block, ReadOf(region));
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
  HandOverKept();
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
  // The kept lines before their first marker line carry a stand-in for the tag before the
  // region, which the writer fills in.
  kept_.Start(!before);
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

// The kept buffer in use is full: the block's lines in it go to the writer with the buffer,
// and the next buffer is waited for. Nothing when the scan stops before it comes.
KeptBuffer* BlockWorker::HandOverAndAwaitBuffer() {
  if (kept_.has_buffer()) slots_.HandOverPart({current_, kept_.part(), true});
  return slots_.AwaitBuffer();
}

// The block's lines in the kept buffer in use; the next block's go on in it.
void BlockWorker::HandOverKept() {
  KeptPart part = kept_.part();
  if (part.lines != 0) slots_.HandOverPart({current_, part, false});
}

}  // namespace varno1
