// The context lines the tool writes for a key, counted by the tool's own scan engine over the
// same blocks, with the tool's line limits: a line too long stops it as it stops the run.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/kept_lines.h"
#include "scan/line_limits.h"
#include "scan/padded_line.h"
#include "scan/scan_engine.h"

namespace varno1::kit {

// The limits of the tool's text storage: every line it can read, and every line it can pad.
inline constexpr LineLimits kToolLineLimits{kMaxLineLength, kMaxScannedLine};

class WrittenCount {
 public:
  explicit WrittenCount(std::string_view key);
  // False once the scan has stopped at a line too long: nothing after it is written.
  bool Feed(std::string_view block);
  void Finish();
  size_t written() const { return lines_.counted(); }
  bool stopped() const { return !status_.ok(); }

 private:
  CountedLines lines_;
  ScanEngine engine_;
  ScanStatus status_;
};

}  // namespace varno1::kit
