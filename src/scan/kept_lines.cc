#include "scan/kept_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tool/file_steps.h"
#include "scan/padded_line.h"

namespace varno1 {
namespace {

constexpr size_t kLongestContextLine = kWindowLength + 2;
constexpr size_t kShortestContextLine = 37 + 2;  // an empty key at the padded line's end

size_t LineLength(uint8_t window) {
  return (window & ~ScanOutput::kTagFollows) +
         ((window & ScanOutput::kTagFollows) != 0 ? kTagLength : 0) + 2;
}

// Walks the kept context lines forward to tell what a byte of them belongs to.
class LineCursor {
 public:
  explicit LineCursor(std::span<const uint8_t> windows) : windows_(windows) {}

  // A write that the byte at `offset` sets off is located at the window or at the tag, as
  // that byte belongs to; a line end belongs to the tag when there is one.
  Step StepAt(size_t offset) {
    MoveTo(offset);
    uint8_t window = windows_[line_];
    bool in_window = offset - line_start_ < (window & ~ScanOutput::kTagFollows);
    bool tagged = (window & ScanOutput::kTagFollows) != 0;
    return in_window || !tagged ? steps::kWriteWindow : steps::kWriteTag;
  }

  // Where the line that holds the byte at `offset` begins.
  size_t LineStart(size_t offset) {
    MoveTo(offset);
    return line_start_;
  }

 private:
  void MoveTo(size_t offset) {
    while (line_start_ + LineLength(windows_[line_]) <= offset) {
      line_start_ += LineLength(windows_[line_++]);
    }
  }

  std::span<const uint8_t> windows_;
  size_t line_ = 0;
  size_t line_start_ = 0;
};

}  // namespace

KeptRoom::KeptRoom(size_t capacity)
    : capacity_(std::max(capacity, kLongestContextLine)),
      line_capacity_(capacity_ / kShortestContextLine + 1),
      bytes_(new char[capacity_]),
      windows_(new uint8_t[line_capacity_]) {}

KeptLines::KeptLines(WhenFull when_full) : when_full_(std::move(when_full)) { Clear(); }

void KeptLines::Start() {
  marker_met_ = false;
  room_ = nullptr;
  Clear();
}

void KeptLines::Use(KeptRoom& room) {
  room_ = &room;
  Clear();
}

void KeptLines::Clear() {
  room = base();
  room_end = room_ != nullptr ? room + room_->capacity_ : nullptr;
  window_sizes = room_ != nullptr ? room_->windows_.get() : nullptr;
  before_marker_ = 0;
}

void KeptLines::MarkerLine() {
  if (marker_met_) return;
  marker_met_ = true;
  before_marker_ = windows().size();
}

// The lines that are not assembled in the room: near its end, and lines scanned the literal way.
void KeptLines::WriteContextLine(std::string_view window, std::string_view tag) {
  size_t length = window.size() + tag.size() + 2;
  if (room_ == nullptr || static_cast<size_t>(room_end - room) < length ||
      windows().size() == room_->line_capacity_) {
    when_full_(*this);
  }
  std::memcpy(room, window.data(), window.size());
  std::memcpy(room + window.size(), tag.data(), tag.size());
  room[length - 2] = '\r';
  room[length - 1] = '\n';
  room += length;
  *window_sizes++ = static_cast<uint8_t>(window.size() | (tag.empty() ? 0 : kTagFollows));
}

void KeptLines::FillStandInTags(const TagState& tag) {
  char* line = base();
  for (uint8_t window : windows().first(marker_met_ ? before_marker_ : windows().size())) {
    std::memcpy(line + (window & ~ScanOutput::kTagFollows), tag.bytes.data(), kTagLength);
    line += LineLength(window);
  }
}

void WriteKeptLines(Runtime& runtime, std::string_view bytes, std::span<const uint8_t> windows) {
  Channels& channels = runtime.channels;
  const size_t buffer = channels.BufferSize(kOutputChannel);
  LineCursor cursor(windows);
  size_t done = 0;
  for (;;) {
    size_t waiting = channels.WaitingBytes(kOutputChannel);
    if (waiting + (bytes.size() - done) <= buffer) break;
    // The buffer is written when a byte no longer fits in it, up to the last line end.
    size_t take = buffer - waiting;
    runtime.end.SetStep(cursor.StepAt(done + take));
    size_t open_tail = done + take - std::max(cursor.LineStart(done + take), done);
    channels.WriteFullBuffer(kOutputChannel, bytes.substr(done, take), open_tail);
    done += take;
  }
  if (done == bytes.size()) return;
  std::span<char> space = channels.WriteSpace(kOutputChannel);
  std::memcpy(space.data(), bytes.data() + done, bytes.size() - done);
  channels.CommitWrite(kOutputChannel, bytes.size() - done);
}

}  // namespace varno1
