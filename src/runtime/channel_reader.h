// A channel's reader over its buffer: the channel read in order, by lines or a buffer at a
// time, with the end of its data; a disk file handed untouched to a reader that takes it out
// of order; and the length of what the channel holds. On a disk file the data ends at the first
// 0x1A. Every failure raises its numbered error through the common end of the run, reading a
// channel open for writing among them. A reader is valid while its channel stays open; the
// channel table hands one out (`ChannelTable::Reader`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/channel_record.h"
#include "runtime/open_channels.h"
#include "runtime/positioned_reader.h"
#include "runtime/text_storage.h"

namespace varno1 {

class ChannelReader {
 public:
  ChannelReader(OpenChannels& open, TextStorage& storage, ChannelRecord& record)
      : open_(open), storage_(storage), record_(record) {}

  // The size of a disk file's buffer for reading: what one system read moves.
  static constexpr size_t DiskBlockSize() { return kChannelBlockSize; }

  bool AtEndOfFile();
  // The next line without its line end.
  ByteString ReadLine();
  // For a reader that splits lines itself: the channel's unread bytes, a buffer at a time.
  // The view is valid until the next call on the channel; it is empty once the data has
  // ended, and for a disk file it stops before the first 0x1A, as taking bytes does.
  std::string_view ReadBlock();
  // For a reader that takes a disk file's blocks itself, possibly out of order: a file open for
  // reading that nothing has been taken from. Nothing for a device or a channel already read.
  std::optional<PositionedReader> PositionedReading();
  // Ends the run with the failure of a read on this channel, as reading it in order would.
  [[noreturn]] void RaiseReadFailure(host::SystemError system_error);

  // A device has the length 1 (the keyboard none: error 5). A disk file's length is its size,
  // with what waits to be written counted; the position stays where it is.
  uint32_t Length();

 private:
  // Ends the run with `error` when the channel is open for writing.
  void RequireReading(int error);
  // One system read into the buffer; false once the data has ended.
  bool Refill();
  bool NextByte(uint8_t& byte);
  void AppendToLine(ByteString& line, const uint8_t* bytes, size_t size);
  // A stream may wait for its data: the output streams' waiting text goes out first.
  void WriteOutStreams();
  uint32_t ProbeLength();

  OpenChannels& open_;
  TextStorage& storage_;
  ChannelRecord& record_;
};

}  // namespace varno1
