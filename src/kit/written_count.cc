/*
 * Passes blocks to the scan engine until one fails; that status is kept, and later calls do
 * nothing.
 */
#include "kit/written_count.h"

namespace varno1::kit {

WrittenCount::WrittenCount(std::string_view key) : engine_(key, kToolLineLimits, lines_) {}

bool WrittenCount::Feed(std::string_view block) {
  if (status_.ok()) status_ = engine_.Feed(block);
  return status_.ok();
}

void WrittenCount::Finish() {
  if (status_.ok()) status_ = engine_.Finish();
}

}  // namespace varno1::kit
