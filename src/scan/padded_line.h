// The padded line and what the scan takes from it: the occurrences that are written, their
// windows and the tag of a marker line. These are the literal rules; the block scanner gives
// the same bytes without building the padded copy for lines that hold no occurrence.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/line_ends.h"

namespace varno1 {

inline constexpr size_t kMargin = 36;          // spaces on each side of the line
inline constexpr size_t kFirstPosition = 37;   // the first byte of the line, 1-based
inline constexpr size_t kWindowLength = 80;    // before the first marker line
inline constexpr size_t kTaggedWindowLength = 76;
inline constexpr size_t kTagLength = 4;
inline constexpr char kMarkerByte = 'a';
inline constexpr size_t kTagSource = 3;        // tag = bytes 3 to 6 of the marker line
// The longest line whose padded copy is still a byte string.
inline constexpr size_t kMaxScannedLine = kMaxStringLength - 2 * kMargin;

// Writes the padded form of `line` (margin, line, margin) to `out`, which holds
// line.size() + 2 * kMargin bytes.
void PadLine(std::string_view line, char* out);

// Calls fn(m) for each occurrence of `key` in `padded` that gets a context line, m 1-based and
// odd, in increasing order. After a written occurrence the search goes on 2 bytes later, after
// an unwritten (even) one 1 byte later, so that an aligned occurrence right behind a misaligned
// one is not skipped.
template <class Fn>
void ForEachWrittenOccurrence(std::string_view padded, std::string_view key, Fn&& fn) {
  size_t position = kFirstPosition;
  for (;;) {
    size_t found;
    if (key.empty()) {
      if (position > padded.size()) return;
      found = position;
    } else {
      size_t index = padded.find(key, position - 1);
      if (index == std::string_view::npos) return;
      found = index + 1;
    }
    if (found % 2 == 1) {
      fn(found);
      position = found + 2;
    } else {
      position = found + 1;
    }
  }
}

// The window of the occurrence at m: from 36 bytes before it, `width` bytes or up to the end.
inline std::string_view WindowAt(std::string_view padded, size_t m, size_t width) {
  return padded.substr(m - 1 - kMargin, width);
}

inline bool IsMarkerLine(std::string_view line) {
  return !line.empty() && line.front() == kMarkerByte;
}

// Bytes 3 to 6 of a marker line, a space for each byte the line does not have.
void CopyTag(std::string_view line, char* tag);

}  // namespace varno1
