// The scan on this thread alone: the input channel's blocks in order, as they are read.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

// The context lines are written by a ContextWriter, in place or through the channel's text
// writes as `in_place` says; a failure ends the run where reading the text in order meets it.
void ScanChannel(Runtime& runtime, const ByteString& key, bool in_place);

}  // namespace varno1
