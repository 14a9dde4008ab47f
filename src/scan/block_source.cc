/*
 * Drives the engine block by block, committing output ahead of the stop check, which may not
 * return, and of the read.
 */
#include "scan/block_source.h"

namespace varno1 {

ScanStatus ScanInOrder(ScanEngine& engine, ScanOutput& output, ScanTurns& turns,
                       BlockSource& source) {
  ScanStatus status;
  for (;;) {
    output.Commit();
    turns.ActOnStopRequest();
    bool inside_line = engine.InsideLine();
    turns.StartRead(inside_line);
    BlockRead block = source.NextBlock();
    if (block.error != 0) return ScanStatus::ReadFailed(block.error, inside_line);
    if (block.bytes.empty()) break;
    status = engine.Feed(block.bytes);
    if (!status.ok()) break;
  }
  // Skipped after a failed Feed, so that the failure's status is the one returned.
  if (status.ok()) status = engine.Finish();
  output.Commit();
  return status;
}

}  // namespace varno1
