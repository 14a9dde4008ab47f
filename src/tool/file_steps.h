// The tool's file steps: the input on channel 1, the empty-file rule, the output on channel 2,
// and closing both at the end.
#pragma once

#include "tool/arguments.h"
#include "tool/steps.h"
#include "runtime/runtime.h"

namespace varno1 {

inline constexpr int kInputChannel = 1;
inline constexpr int kOutputChannel = 2;

// Opens both files; an empty input file is deleted, reported, and ends the run.
void OpenFiles(Runtime& runtime, const Arguments& arguments);
void CloseFiles(Runtime& runtime);

}  // namespace varno1
