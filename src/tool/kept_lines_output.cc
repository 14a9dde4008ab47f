#include "tool/kept_lines_output.h"

#include <algorithm>
#include <cstring>

#include "scan/scan_engine.h"
#include "tool/file_steps.h"

namespace varno1 {
namespace {

// Walks the kept context lines forward to tell what a byte of them belongs to.
class LineCursor {
 public:
  explicit LineCursor(std::span<const uint8_t> windows) : windows_(windows) {}

  // A write that the byte at `offset` sets off is located at the window or at the tag, as
  // that byte belongs to; a line end belongs to the tag when there is one.
  Step StepAt(size_t offset) {
    MoveTo(offset);
    uint8_t window = windows_[line_];
    bool in_window = offset - line_start_ < (window & ~ContextRoom::kTagFollows);
    bool tagged = (window & ContextRoom::kTagFollows) != 0;
    return in_window || !tagged ? steps::kWriteWindow : steps::kWriteTag;
  }

  // Where the line that holds the byte at `offset` begins.
  size_t LineStart(size_t offset) {
    MoveTo(offset);
    return line_start_;
  }

 private:
  void MoveTo(size_t offset) {
    while (line_start_ + ContextRoom::LineLength(windows_[line_]) <= offset) {
      line_start_ += ContextRoom::LineLength(windows_[line_++]);
    }
  }

  std::span<const uint8_t> windows_;
  size_t line_ = 0;
  size_t line_start_ = 0;
};

}  // namespace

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
