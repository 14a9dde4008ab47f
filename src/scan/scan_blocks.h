// The block scanner's loop over a text handed over in blocks, in order.
#pragma once

#include <string_view>

#include "scan/scan_engine.h"
#include "runtime/runtime.h"

namespace varno1 {

// Feeds `engine` the blocks that `next_block` hands over until it hands over an empty one. A
// read inside a line belongs to reading that line; between lines, to the end test. A stop
// request is taken between blocks, with the lines of the blocks before written.
template <class NextBlock>
void ScanBlocks(Runtime& runtime, ScanEngine& engine, ScanOutput& output, NextBlock&& next_block) {
  for (;;) {
    output.Commit();
    runtime.end.TakeStopRequest();
    runtime.end.SetStep(engine.InsideLine() ? steps::kReadInputLine : steps::kTestEndOfInput);
    std::string_view block = next_block();
    if (block.empty()) break;
    engine.Feed(block);
  }
  engine.Finish();
  output.Commit();
}

}  // namespace varno1
