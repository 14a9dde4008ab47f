#include "main/context_writer.h"

#include "main/file_steps.h"

namespace varno1 {

void InPlaceContextWriter::Commit() {
  if (cursor_ != start_) runtime_.channels.CommitWrite(kOutputChannel, cursor_ - start_);
  start_ = cursor_;
}

// The buffer fills up inside this context line: the write that empties it happens at the byte
// that no longer fits, located at the window or at the tag as that byte belongs to.
void InPlaceContextWriter::WriteAcrossBufferEnd(std::string_view window, std::string_view tag) {
  Put(window, steps::kWriteWindow);
  Step line_end_step = tag.empty() ? steps::kWriteWindow : steps::kWriteTag;
  Put(tag, line_end_step);
  Put("\r\n", line_end_step);
}

void InPlaceContextWriter::Put(std::string_view bytes, Step step) {
  while (!bytes.empty()) {
    if (cursor_ == end_) {
      Commit();
      runtime_.end.SetStep(step);
      std::span<char> space = runtime_.channels.WriteSpace(kOutputChannel);
      start_ = cursor_ = space.data();
      end_ = space.data() + space.size();
    }
    size_t n = std::min(bytes.size(), static_cast<size_t>(end_ - cursor_));
    std::memcpy(cursor_, bytes.data(), n);
    cursor_ += n;
    bytes.remove_prefix(n);
  }
}

}  // namespace varno1
