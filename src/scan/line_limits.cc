#include "scan/line_limits.h"

#include <algorithm>

#include "scan/padded_line.h"
#include "runtime/errors.h"

namespace varno1 {

LineLimits LineLimitsFor(const TextStorage& storage) {
  size_t budget = storage.budget();
  size_t read = std::min(kMaxLineLength, budget);
  size_t padded = budget < 2 * kMargin ? 0 : (budget - 2 * kMargin) / 2;
  return {read, std::min({read, padded, kMaxScannedLine})};
}

size_t PaddingStorage(size_t length) { return 2 * length + 2 * kMargin; }

void CheckPadding(Runtime& runtime, size_t length) {
  runtime.end.SetStep(steps::kPadLine);
  runtime.storage.Require(PaddingStorage(length));
  runtime.storage.CheckLength(length + 2 * kMargin);
}

void CheckLine(Runtime& runtime, size_t length) {
  runtime.end.SetStep(steps::kReadInputLine);
  runtime.storage.Require(std::min(length, kMaxLineLength));
  if (length > kMaxLineLength) runtime.end.RaiseError(kIllegalFunctionCall);
  CheckPadding(runtime, length);
}

}  // namespace varno1
