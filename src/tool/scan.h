// The concordance scan: a context line for every aligned occurrence of the key.
#pragma once

#include "runtime/runtime.h"
#include "scan/scan_engine.h"

namespace varno1 {

void Scan(Runtime& runtime, const ByteString& key);

// The input channel's blocks scanned in order on this thread, the context lines into `output`.
void ScanChannel(Runtime& runtime, const ByteString& key, ScanOutput& output);

}  // namespace varno1
