// A channel's writer over its buffer, for a channel open for writing or appending: texts and
// lines handed over a piece at a time, and for whoever assembles text in the buffer itself, the
// buffer's free part to put it in, counted once committed, and runs of whole lines appended.
//
// A full buffer goes out in one system write, which ends at the last line end it holds while
// the rest of that line waits, so that a run stopped without warning leaves whole lines; a
// device moved a byte per call gets each line as soon as it ends. Every failure raises its
// numbered error through the common end of the run. A writer is valid while its channel stays
// open; the channel table hands one out (`ChannelTable::Writer`).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "runtime/channel_record.h"
#include "runtime/open_channels.h"

namespace varno1 {

class ChannelWriter {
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

  // `record` is open for writing or appending.
  ChannelWriter(OpenChannels& open, ChannelRecord& record) : open_(open), record_(record) {}

  void WriteText(std::string_view text);
  void WriteTextLine(std::string_view text);

  // The free part of the buffer, which is written out first when it is full; valid until the
  // next call on the channel.
  std::span<char> Space();
  // The first `bytes` of the space are text, the last `open_tail` of them a line not yet ended.
  void Commit(size_t bytes, size_t open_tail = 0);
  // Appends a run of whole lines; the buffer is written when a byte no longer fits in it.
  void Append(std::string_view lines, LineEdges& edges);

  // One system write of what waits, for a reader of the same file or a stream that waits for
  // this output. When the system takes fewer bytes (the disk is full), the channel is closed
  // first so that what it took stays in the file.
  void WriteOutWaiting();
  // The same before the channel is closed: a failed write closes it too.
  void WriteOutToClose();

 private:
  void PutBytes(std::string_view bytes);
  void WriteWholeLines();
  // One system write of the bytes waiting in the buffer, then `more` (which fits in the buffer
  // after them). A refused write leaves them all waiting in the buffer, as lines assembled in
  // the buffer itself wait there: closing the channel at the run's end tries them once more.
  void WriteOut(std::string_view more, bool closing);
  // The write of a full buffer: what waits and `more` together fill exactly one; the last
  // `open_tail` bytes of `more`, a line not yet ended, wait.
  void WriteFullBuffer(std::string_view more, size_t open_tail);

  OpenChannels& open_;
  ChannelRecord& record_;
};

}  // namespace varno1
