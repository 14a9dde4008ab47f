// The scan of an input device: line by line through the channel's own line reader, each line
// padded and searched as it stands. A device gives a byte at a time, and one named by its word
// keeps the LF after a CR for the next line, which only this reader follows. Being the literal
// rules, it is also what the tests hold the block scanner to.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

void ScanLineByLine(Runtime& runtime, const ByteString& key);

}  // namespace varno1
