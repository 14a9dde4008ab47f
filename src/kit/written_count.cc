#include "kit/written_count.h"

#include "scan/line_limits.h"
#include "scan/padded_line.h"

namespace varno1::kit {

// The limits of the tool's text storage: every line it can read, and every line it can pad.
WrittenCount::WrittenCount(std::string_view key)
    : engine_(key, LineLimits{kMaxLineLength, kMaxScannedLine}, lines_) {}

bool WrittenCount::Feed(std::string_view block) {
  if (status_.ok()) status_ = engine_.Feed(block);
  return status_.ok();
}

void WrittenCount::Finish() {
  if (status_.ok()) status_ = engine_.Finish();
}

}  // namespace varno1::kit
