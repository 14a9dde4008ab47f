// What the scan hands to the console and the output channel, the same for both ways of scanning.
#pragma once

#include <string_view>

#include "tool/file_steps.h"
#include "runtime/runtime.h"

namespace varno1 {

// "Processing... patience", once, before the first line is read.
void WriteProgress(Runtime& runtime);

// One context line on the output channel: the window, then the tag when there is one, then
// the line end.
void WriteContextLine(Runtime& runtime, std::string_view window, std::string_view tag);

}  // namespace varno1
