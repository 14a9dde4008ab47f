// The reports of a line too long and of a scan's failure, as reading and padding the text line
// by line gives them.
#pragma once

#include <cstddef>

#include "runtime/runtime.h"
#include "scan/scan_status.h"

namespace varno1 {

// Ends the run as padding this line would: error 14 when the storage cannot hold the copies,
// error 5 when the padded line is longer than a byte string.
void CheckPadding(Runtime& runtime, size_t length);

// Ends the run as reading, then padding, a line of `length` bytes would, at the step where it
// fails; returns when the line is fine.
void CheckLine(Runtime& runtime, size_t length);

// Ends the run with the failure a scan stopped at, at the step where reading the text in order
// meets it; returns for a scan that ran to the end. A line too long is one past the limits
// that LineLimitsFor gives for this run's text storage, which always ends the run.
void ReportScanFailure(Runtime& runtime, const ScanStatus& status);

}  // namespace varno1
