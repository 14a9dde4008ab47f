// The scan done the plain way: line by line through the channel's own line reader, each line
// padded and searched as it stands. It gives the bytes the block scanner must give and is
// kept for the tests that compare the two.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

void ScanLineByLine(Runtime& runtime, const ByteString& key);

}  // namespace varno1
