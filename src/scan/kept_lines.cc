#include "scan/kept_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "scan/padded_line.h"
#include "text/line_ends.h"

namespace varno1 {
namespace {

constexpr size_t kShortestContextLine = 37 + 2;  // an empty key at the padded line's end

}  // namespace

KeptBuffer::KeptBuffer(size_t capacity)
    : capacity_(std::max(capacity, AssemblyCursor::kLongestLine)),
      line_capacity_(capacity_ / kShortestContextLine + 1),
      bytes_(new char[capacity_]),
      windows_(new uint8_t[line_capacity_]) {}

KeptLines::KeptLines(WhenFull when_full)
    : ScanOutput(&cursor_), when_full_(std::move(when_full)) {
  Use(nullptr);
}

void KeptLines::Start(bool stand_ins) {
  stand_ins_ = stand_ins;
  marker_met_ = false;
  given_up_ = false;
  StartPart();
}

void KeptLines::Use(KeptBuffer* buffer) {
  buffer_ = buffer;
  cursor_.next = base();
  cursor_.end = buffer_ != nullptr ? cursor_.next + buffer_->capacity_ : nullptr;
  cursor_.window_sizes = windows_base();
  cursor_.window_sizes_end =
      buffer_ != nullptr ? cursor_.window_sizes + buffer_->line_capacity_ : nullptr;
  StartPart();
}

void KeptLines::StartPart() {
  part_bytes_ = cursor_.next;
  part_windows_ = cursor_.window_sizes;
  before_marker_ = 0;
}

KeptPart KeptLines::part() const {
  size_t lines = static_cast<size_t>(cursor_.window_sizes - part_windows_);
  // With ten lines and the marker met after four, this gives 4; with no marker yet, all 10.
  size_t stand_ins = !stand_ins_ ? 0 : marker_met_ ? before_marker_ : lines;
  return {part_bytes_, static_cast<size_t>(cursor_.next - part_bytes_), part_windows_, lines,
          stand_ins};
}

void KeptLines::MarkerLine() {
  if (marker_met_) return;
  marker_met_ = true;
  before_marker_ = static_cast<size_t>(cursor_.window_sizes - part_windows_);
}

// The lines that are not assembled in the buffer: near its end, and lines scanned the literal
// way.
void KeptLines::WriteContextLine(std::string_view window, std::string_view tag) {
  if (given_up_) return;
  size_t length = ContextLineLength(ContextLineNote(window.size(), !tag.empty()));
  if (buffer_ == nullptr || static_cast<size_t>(cursor_.end - cursor_.next) < length ||
      cursor_.window_sizes == cursor_.window_sizes_end) {
    // The callback runs before Use resets the part, so it can still read part() of the full
    // buffer. The new buffer's room is not measured again.
    Use(when_full_(*this));
    // Stays set until the next Start, so the callback is not asked again for each dropped line.
    given_up_ = buffer_ == nullptr;
    if (given_up_) return;
  }
  cursor_.next = PutContextLine(cursor_.next, window, tag);
  *cursor_.window_sizes++ = ContextLineNote(window.size(), !tag.empty());
}

void KeptPart::FillStandInTags(const TagState& tag) {
  char* line = bytes;
  for (uint8_t note : window_sizes().first(stand_ins)) {
    // The tag is replaced by one of equal length, so the notes still give the right step to the
    // next line.
    ReplaceTag(line, note, std::string_view(tag.bytes.data(), kTagLength));
    line += ContextLineLength(note);
  }
}

}  // namespace varno1
