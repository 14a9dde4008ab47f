// The scan of an input disk file on several threads, into an output disk file or stream.
#pragma once

#include "runtime/positioned_reader.h"
#include "runtime/runtime.h"
#include "scan/parallel_scan.h"

namespace varno1 {

// Scans the input channel's file through `reader` with the workers of `plan`, its context lines
// appended to the output channel; a failure ends the run as reading the text in order meets it.
// When the workers cannot start, the scan is this thread's, in no more memory than a run that
// never tried them.
void ScanInParallel(Runtime& runtime, const ByteString& key, const PositionedReader& reader,
                    const ParallelPlan& plan);

}  // namespace varno1
