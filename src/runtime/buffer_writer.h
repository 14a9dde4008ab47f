// The one writer over a channel's buffer, for whoever assembles text in it rather than handing
// it over a piece at a time: the buffer's free part to put text in, counted once committed, and
// runs of whole lines appended, a full buffer going out in one system write of what waits and
// the bytes that fill it. Every write ends at the last line end it holds and the rest of that
// line waits, so that a run stopped without warning leaves whole lines; a failed write ends
// the run as the channel's own writes do.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace varno1 {

class Channels;

class BufferWriter {
 public:
  // Where a run of appended lines is cut by a write.
  class LineEdges {
   public:
    // Where the line that holds the byte at `offset` of the run begins.
    virtual size_t LineStart(size_t offset) = 0;
    // Called before the write that the byte at `offset` sets off, as it no longer fits.
    virtual void BeforeWriteAt(size_t offset) = 0;

   protected:
    ~LineEdges() = default;
  };

  // For a channel open for writing or appending.
  BufferWriter(Channels& channels, int channel) : channels_(channels), channel_(channel) {}

  // The free part of the buffer, which is written out first when it is full; valid until the
  // next call on the channel.
  std::span<char> Space();
  // The first `bytes` of the space are text, the last `open_tail` of them a line not yet ended.
  void Commit(size_t bytes, size_t open_tail = 0);
  // Appends a run of whole lines.
  void Append(std::string_view lines, LineEdges& edges);

 private:
  Channels& channels_;
  int channel_;
};

}  // namespace varno1
