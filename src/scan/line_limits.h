// How long a line may be: reading holds at most 32,766 bytes, padding needs the line and its
// padded copy in the text storage at once and a padded copy of at most 32,767 bytes. The block
// scanner checks nothing for lines up to `scanned` bytes and replays the checks for longer ones,
// so that a line too long fails exactly as it would when read and padded one by one.
#pragma once

#include <cstddef>

#include "runtime/runtime.h"

namespace varno1 {

inline constexpr size_t kMaxLineLength = 32766;

struct LineLimits {
  size_t read;     // the longest line that reading accepts
  size_t scanned;  // the longest line that is also padded and scanned
};

LineLimits LineLimitsFor(const TextStorage& storage);

// The storage that padding a line of `length` bytes needs: the line and its padded copy.
size_t PaddingStorage(size_t length);

// Ends the run as padding this line would: error 14 when the storage cannot hold the copies,
// error 5 when the padded line is longer than a byte string.
void CheckPadding(Runtime& runtime, size_t length);

// Ends the run as reading, then padding, a line of `length` bytes would, at the step where it
// fails; returns when the line is fine.
void CheckLine(Runtime& runtime, size_t length);

}  // namespace varno1
