/*
 * Converts between storage budgets and line lengths.
 */
#include "scan/line_limits.h"

#include <algorithm>

#include "scan/padded_line.h"

namespace varno1 {

LineLimits LineLimitsFor(size_t budget) {
  size_t read = std::min(kMaxLineLength, budget);
  // Inverts PaddingStorage; a budget under 72 bytes gives 0, since the subtraction would wrap.
  size_t padded = budget < 2 * kMargin ? 0 : (budget - 2 * kMargin) / 2;
  return {read, std::min({read, padded, kMaxScannedLine})};
}

size_t PaddingStorage(size_t length) { return 2 * length + 2 * kMargin; }

}  // namespace varno1
