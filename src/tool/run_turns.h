// The run's side of a scan's turns between blocks: stop requests, and the step a read is at.
#pragma once

#include "runtime/runtime.h"
#include "scan/block_source.h"
#include "tool/steps.h"

namespace varno1 {

// A read inside a line belongs to reading that line; between lines, to the end test.
class RunTurns final : public ScanTurns {
 public:
  explicit RunTurns(Runtime& runtime) : runtime_(runtime) {}
  void ActOnStopRequest() override { runtime_.end.ActOnStopRequest(); }
  void StartRead(bool inside_line) override {
    runtime_.end.SetStep(inside_line ? steps::kReadInputLine : steps::kTestEndOfInput);
  }

 private:
  Runtime& runtime_;
};

}  // namespace varno1
