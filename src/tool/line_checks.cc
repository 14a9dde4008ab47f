/*
 * Replays, from a line's length alone, the checks that reading and padding it would make, in the
 * same order, so that a failed scan ends the run with the matching error and step.
 */
#include "tool/line_checks.h"

#include <algorithm>

#include "runtime/errors.h"
#include "scan/line_limits.h"
#include "scan/padded_line.h"
#include "tool/file_steps.h"

namespace varno1 {

void CheckPadding(Runtime& runtime, size_t length) {
  runtime.end.SetStep(steps::kPadLine);
  runtime.storage.Require(PaddingStorage(length));
  runtime.storage.CheckLength(length + 2 * kMargin);
}

void CheckLine(Runtime& runtime, size_t length) {
  runtime.end.SetStep(steps::kReadInputLine);
  // The demand is capped at 32766 bytes: for a line of 40000, storage that cannot hold 32766 fails
  // here first, otherwise the length is refused next.
  runtime.storage.Require(std::min(length, kMaxLineLength));
  if (length > kMaxLineLength) runtime.end.RaiseError(kIllegalFunctionCall);
  CheckPadding(runtime, length);
}

void ReportScanFailure(Runtime& runtime, const ScanStatus& status) {
  switch (status.kind) {
    case ScanStatus::Kind::kOk:
      return;
    case ScanStatus::Kind::kLineTooLong:
      CheckLine(runtime, status.line_length);
      return;
    case ScanStatus::Kind::kReadFailed:
      runtime.end.SetStep(status.inside_line ? steps::kReadInputLine : steps::kTestEndOfInput);
      runtime.channels.Reader(kInputChannel)
          .RaiseReadFailure(host::SystemError::OfThisSystem(status.read_error));
  }
}

}  // namespace varno1
