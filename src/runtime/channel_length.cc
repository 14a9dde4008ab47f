// The length of what a channel holds.
#include "runtime/channels.h"

#include <algorithm>
#include <limits>

#include "runtime/errors.h"

namespace varno1 {

// A device has the length 1. A disk file's length is its size, with what waits to be written
// counted; the position stays where it is.
uint32_t Channels::FileLength(int channel) {
  ChannelRecord& record = FindOpen(channel);
  if (record.device == Device::kKeyboard) end_.RaiseError(kIllegalFunctionCall);
  if (record.treated_as_device) return 1;
  if (record.writing()) Flush(record, false);
  if (record.zero_size_at_open && !record.writing()) return ProbeLength(record);
  host::SysResult here = host_.SeekFile(record.handle, 0, host::Whence::kCurrent);
  if (!here.ok()) RaiseSystemError(record, FileOperation::kPosition, here.error);
  host::SysResult end = host_.SeekFile(record.handle, 0, host::Whence::kEnd);
  if (!end.ok()) RaiseSystemError(record, FileOperation::kPosition, end.error);
  host::SysResult back = host_.SeekFile(record.handle, here.value, host::Whence::kStart);
  if (!back.ok()) RaiseSystemError(record, FileOperation::kPosition, back.error);
  // A file of 4 GiB or more is not taken for an empty one (the count would wrap to 0).
  return static_cast<uint32_t>(std::min<int64_t>(end.value, std::numeric_limits<uint32_t>::max()));
}

// A file whose size reads 0 may still hold what the system makes as it is read (a pseudo-file,
// which cannot be positioned at its end): it is empty only when a read finds nothing. A byte
// found stays in the buffer as the text's first, and the text is then read in order.
uint32_t Channels::ProbeLength(ChannelRecord& record) {
  if (record.filled > 0 || record.end_mark_found) return 1;
  if (record.data_ended) return 0;
  host::SysResult read = host_.ReadFile(record.handle, record.data(), 1);
  ActOnInterruption(read);
  if (!read.ok()) RaiseSystemError(record, FileOperation::kRead, read.error);
  record.next = 0;
  record.filled = static_cast<size_t>(read.value);
  if (record.filled == 0) {
    record.data_ended = true;
    return 0;
  }
  if (record.buffer[0] == kEndOfData) {
    record.filled = 0;
    record.end_mark_found = true;
  }
  return 1;
}

}  // namespace varno1
