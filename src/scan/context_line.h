// A context line as the output gets it: the window, then the tag when there is one, then CR LF.
// Every writer of context lines puts, measures and notes them here, and tells here which part
// of a line a byte of it belongs to: a byte of the window to the window, one of the tag to the
// tag, and the line end to the tag when there is one, otherwise to the window. A line's note
// is the size of its window, with kTagFollows when a tag follows it: a run of notes tells
// where each line of a run of lines begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "scan/padded_line.h"
#include "text/line_ends.h"

namespace varno1 {

inline constexpr uint8_t kTagFollows = 0x80;
// The longest context line, with its line end.
inline constexpr size_t kLongestContextLine = kWindowLength + 2;

constexpr uint8_t ContextLineNote(size_t window, bool tagged) {
  return static_cast<uint8_t>(window | (tagged ? kTagFollows : 0));
}

constexpr size_t ContextLineLength(uint8_t note) {
  return (note & ~kTagFollows) + ((note & kTagFollows) != 0 ? kTagLength : 0) + 2;
}

// Puts the tag (kTagLength bytes, or none) and the line end after a window that ends at
// `window_end`; returns the line's end.
inline char* EndContextLine(char* window_end, std::string_view tag) {
  char* end = window_end;
  if (!tag.empty()) {
    std::memcpy(end, tag.data(), kTagLength);
    end += kTagLength;
  }
  end[0] = kCr;
  end[1] = kLf;
  return end + 2;
}

inline char* PutContextLine(char* out, std::string_view window, std::string_view tag) {
  std::memcpy(out, window.data(), window.size());
  return EndContextLine(out + window.size(), tag);
}

// Puts `tag` in the place of the tag of a line that carries one.
inline void ReplaceTag(char* line, uint8_t note, std::string_view tag) {
  std::memcpy(line + (note & ~kTagFollows), tag.data(), kTagLength);
}

enum class LinePart : uint8_t { kWindow, kTag };

// The part of the line end: the tag's when there is one.
constexpr LinePart LineEndPart(bool tagged) { return tagged ? LinePart::kTag : LinePart::kWindow; }

// Walks lines forward by their notes.
class ContextLineCursor {
 public:
  explicit ContextLineCursor(std::span<const uint8_t> notes) : notes_(notes) {}

  // The part the byte at `offset` of the lines belongs to.
  LinePart PartAt(size_t offset) {
    MoveTo(offset);
    uint8_t note = notes_[line_];
    if (offset - line_start_ < static_cast<size_t>(note & ~kTagFollows)) return LinePart::kWindow;
    return LineEndPart((note & kTagFollows) != 0);
  }

  // Where the line that holds the byte at `offset` begins.
  size_t LineStart(size_t offset) {
    MoveTo(offset);
    return line_start_;
  }

 private:
  void MoveTo(size_t offset) {
    while (line_start_ + ContextLineLength(notes_[line_]) <= offset) {
      line_start_ += ContextLineLength(notes_[line_++]);
    }
  }

  std::span<const uint8_t> notes_;
  size_t line_ = 0;
  size_t line_start_ = 0;
};

}  // namespace varno1
