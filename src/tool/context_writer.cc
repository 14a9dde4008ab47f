#include "tool/context_writer.h"

#include <algorithm>
#include <cstring>

#include "tool/context_output.h"
#include "tool/file_steps.h"

namespace varno1 {

void InPlaceContextWriter::Commit() { CommitRoom(0); }

// The room so far is counted as written, the last `open_tail` bytes a line not yet ended.
void InPlaceContextWriter::CommitRoom(size_t open_tail) {
  char* room = room_.next;
  if (room != start_) runtime_.channels.CommitWrite(kOutputChannel, room - start_, open_tail);
  start_ = line_start_ = room;
}

// When the buffer fills up inside this context line, the write that empties it happens at the
// byte that no longer fits, located at the window or at the tag as that byte belongs to.
void InPlaceContextWriter::WriteContextLine(std::string_view window, std::string_view tag) {
  line_start_ = room_.next;
  Put(window, StepOf(LinePart::kWindow));
  Step line_end_step = StepOf(LineEndPart(!tag.empty()));
  Put(tag, line_end_step);
  Put("\r\n", line_end_step);
}

void InPlaceContextWriter::Put(std::string_view bytes, Step step) {
  while (!bytes.empty()) {
    if (room_.next == room_.end) {
      CommitRoom(room_.next - std::max(line_start_, start_));
      runtime_.end.SetStep(step);
      std::span<char> space = runtime_.channels.WriteSpace(kOutputChannel);
      start_ = line_start_ = room_.next = space.data();
      room_.end = space.data() + space.size();
    }
    size_t n = std::min(bytes.size(), static_cast<size_t>(room_.end - room_.next));
    std::memcpy(room_.next, bytes.data(), n);
    room_.next += n;
    bytes.remove_prefix(n);
  }
}

}  // namespace varno1
