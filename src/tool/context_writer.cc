#include "tool/context_writer.h"

#include <algorithm>
#include <cstring>

#include "scan/context_line.h"
#include "tool/context_output.h"
#include "tool/file_steps.h"

namespace varno1 {
namespace {

// Kept lines are cut by a write where their notes say.
class KeptLineEdges final : public BufferWriter::LineEdges {
 public:
  KeptLineEdges(Runtime& runtime, std::span<const uint8_t> notes)
      : runtime_(runtime), cursor_(notes) {}
  size_t LineStart(size_t offset) override { return cursor_.LineStart(offset); }
  void BeforeWriteAt(size_t offset) override {
    runtime_.end.SetStep(StepOf(cursor_.PartAt(offset)));
  }

 private:
  Runtime& runtime_;
  ContextLineCursor cursor_;
};

}  // namespace

ContextWriter::ContextWriter(Runtime& runtime, bool in_place)
    : ScanOutput(in_place ? &assembly_ : nullptr),
      runtime_(runtime),
      buffer_(runtime.channels, kOutputChannel) {}

void ContextWriter::Commit() {
  if (cursor() != nullptr) CommitAssembled(0);
}

// What is assembled so far is counted as written, the last `open_tail` bytes a line not yet
// ended.
void ContextWriter::CommitAssembled(size_t open_tail) {
  char* next = assembly_.next;
  if (next != start_) buffer_.Commit(next - start_, open_tail);
  start_ = line_start_ = next;
}

// When the buffer fills up inside this context line, the write that empties it happens at the
// byte that no longer fits, located at the window or at the tag as that byte belongs to.
void ContextWriter::WriteContextLine(std::string_view window, std::string_view tag) {
  if (cursor() == nullptr) {
    WriteThroughChannel(window, tag);
    return;
  }
  line_start_ = assembly_.next;
  Put(window, StepOf(LinePart::kWindow));
  Step line_end_step = StepOf(LineEndPart(!tag.empty()));
  Put(tag, line_end_step);
  Put("\r\n", line_end_step);
}

void ContextWriter::WriteThroughChannel(std::string_view window, std::string_view tag) {
  runtime_.end.SetStep(StepOf(LinePart::kWindow));
  if (tag.empty()) {
    runtime_.channels.WriteTextLine(kOutputChannel, window);
    return;
  }
  runtime_.channels.WriteText(kOutputChannel, window);
  runtime_.end.SetStep(StepOf(LineEndPart(true)));
  runtime_.channels.WriteTextLine(kOutputChannel, tag);
}

void ContextWriter::Put(std::string_view bytes, Step step) {
  while (!bytes.empty()) {
    if (assembly_.next == assembly_.end) {
      CommitAssembled(assembly_.next - std::max(line_start_, start_));
      runtime_.end.SetStep(step);
      std::span<char> space = buffer_.Space();
      start_ = line_start_ = assembly_.next = space.data();
      assembly_.end = space.data() + space.size();
    }
    size_t n = std::min(bytes.size(), static_cast<size_t>(assembly_.end - assembly_.next));
    std::memcpy(assembly_.next, bytes.data(), n);
    assembly_.next += n;
    bytes.remove_prefix(n);
  }
}

void ContextWriter::WriteKeptLines(std::string_view lines, std::span<const uint8_t> notes) {
  KeptLineEdges edges(runtime_, notes);
  buffer_.Append(lines, edges);
}

}  // namespace varno1
