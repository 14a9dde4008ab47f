// What the scan hands to the console and the output channel, the same for both ways of scanning.
#pragma once

#include <string_view>

#include "scan/context_line.h"
#include "tool/file_steps.h"
#include "runtime/runtime.h"

namespace varno1 {

// "Processing... patience", once, before the first line is read.
void WriteProgress(Runtime& runtime);

// The step of the part of a context line that a write belongs to.
constexpr Step StepOf(LinePart part) {
  return part == LinePart::kWindow ? steps::kWriteWindow : steps::kWriteTag;
}

}  // namespace varno1
