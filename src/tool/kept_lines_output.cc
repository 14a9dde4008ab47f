#include "tool/kept_lines_output.h"

#include <algorithm>
#include <cstring>

#include "scan/context_line.h"
#include "tool/context_output.h"
#include "tool/file_steps.h"

namespace varno1 {

void WriteKeptLines(Runtime& runtime, std::string_view bytes, std::span<const uint8_t> windows) {
  Channels& channels = runtime.channels;
  const size_t buffer = channels.BufferSize(kOutputChannel);
  ContextLineCursor cursor(windows);
  size_t done = 0;
  for (;;) {
    size_t waiting = channels.WaitingBytes(kOutputChannel);
    if (waiting + (bytes.size() - done) <= buffer) break;
    // The buffer is written when a byte no longer fits in it, up to the last line end.
    size_t take = buffer - waiting;
    // A write that the byte at `done + take` sets off is located at the part it belongs to.
    runtime.end.SetStep(StepOf(cursor.PartAt(done + take)));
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
