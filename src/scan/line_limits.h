// How long a line may be: reading holds at most kMaxLineLength bytes, padding needs the line
// and its padded copy in the text storage at once and a padded copy of at most 32,767 bytes.
// The block scanner checks nothing for lines up to `longest_scanned` bytes and refuses longer
// ones with the length that reading them one by one knows when it fails.
#pragma once

#include <cstddef>

#include "text/line_ends.h"

namespace varno1 {

struct LineLimits {
  size_t longest_read;     // the longest line that reading accepts
  size_t longest_scanned;  // the longest line that is also padded and scanned
};

// The limits under a text storage of `budget` bytes.
LineLimits LineLimitsFor(size_t budget);

// The storage that padding a line of `length` bytes needs: the line and its padded copy.
size_t PaddingStorage(size_t length);

}  // namespace varno1
