// Reading a channel in order: a buffer at a time, by bytes, by lines or by blocks, with the
// end of the data; and handing an untouched disk file to a reader that takes it out of order.
#include "runtime/channels.h"

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"
#include "text/line_ends.h"

namespace varno1 {

// One system read into the buffer. On a disk file the data ends at the first 0x1A, so the
// buffer is cut there and nothing after it is ever read.
bool Channels::Refill(ChannelRecord& record) {
  if (record.end_mark_found || record.handle < 0) {
    record.data_ended = true;
    return false;
  }
  // A stream may wait for its data: the output that waits for it goes out first.
  if (record.stream) FlushStreams();
  host::SysResult read = host_.ReadFile(record.handle, record.data(), record.buffer_size);
  ActOnInterruption(read);
  if (!read.ok()) RaiseSystemError(record, FileOperation::kRead, read.error);
  record.next = 0;
  record.filled = static_cast<size_t>(read.value);
  if (record.disk_file()) {
    const void* mark = std::memchr(record.data(), kEndOfData, record.filled);
    if (mark != nullptr) {
      record.filled = static_cast<size_t>(static_cast<const uint8_t*>(mark) - record.data());
      record.end_mark_found = true;
    }
  }
  if (record.filled == 0) record.data_ended = true;
  return record.filled > 0;
}

// The last byte taken can be put back by stepping `next` back: it is still in the buffer.
bool Channels::NextByte(ChannelRecord& record, uint8_t& byte) {
  if (record.data_ended) return false;
  if (record.next == record.filled && !Refill(record)) return false;
  byte = record.buffer[record.next++];
  return true;
}

ChannelRecord& Channels::ReadableRecord(int channel, int error_when_writing) {
  ChannelRecord& record = FindOpen(channel);
  if (record.writing()) end_.RaiseError(error_when_writing);
  return record;
}

bool Channels::AtEndOfFile(int channel) {
  ChannelRecord& record = ReadableRecord(channel, kBadFileMode);
  uint8_t byte = 0;
  if (!NextByte(record, byte)) return true;
  --record.next;
  return false;
}

std::string_view Channels::ReadBlock(int channel) {
  ChannelRecord& record = ReadableRecord(channel, kInputPastEndOfFile);
  if (record.data_ended) return {};
  if (record.next == record.filled && !Refill(record)) return {};
  std::string_view block(reinterpret_cast<const char*>(record.data()) + record.next, record.filled - record.next);
  record.next = record.filled;
  return block;
}

std::optional<PositionedReader> Channels::PositionedReading(int channel) {
  ChannelRecord& record = ReadableRecord(channel, kInputPastEndOfFile);
  bool untouched = record.filled == 0 && !record.data_ended && !record.end_mark_found;
  if (record.handle < 0 || !record.disk_file() || !untouched) return std::nullopt;
  host::FileInfo info;
  std::optional<uint64_t> size;
  if (host_.StatusOf(record.handle, info).ok()) size = static_cast<uint64_t>(info.size);
  return PositionedReader(host_, record.handle, size);
}

void Channels::RaiseReadFailure(int channel, host::SystemError system_error) {
  RaiseSystemError(FindOpen(channel), FileOperation::kRead, system_error);
}

size_t Channels::DiskBlockSize() { return kChannelBlockSize; }

// As a line grows the text storage is asked for room and the length limit is watched: a line
// that outgrows the storage first is error 14, one that passes the limit first is error 5.
void Channels::AppendToLine(ByteString& line, const uint8_t* bytes, size_t size) {
  size_t length = line.size() + size;
  storage_.Require(std::min(length, kMaxLineLength));
  if (length > kMaxLineLength) end_.RaiseError(kIllegalFunctionCall);
  line.append(reinterpret_cast<const char*>(bytes), size);
}

ByteString Channels::ReadLine(int channel) {
  ChannelRecord& record = ReadableRecord(channel, kInputPastEndOfFile);
  uint8_t byte = 0;
  if (!NextByte(record, byte)) end_.RaiseError(kInputPastEndOfFile);
  --record.next;
  ByteString line;
  uint8_t previous = 0;  // the byte taken just before, for this line
  while (record.next < record.filled || Refill(record)) {
    const uint8_t* begin = record.data() + record.next;
    const uint8_t* end = record.data() + record.filled;
    const uint8_t* stop = begin;
    while (stop < end && *stop != kCr && *stop != 0) ++stop;
    if (stop > begin) {
      AppendToLine(line, begin, static_cast<size_t>(stop - begin));
      previous = stop[-1];
    }
    record.next = static_cast<size_t>(stop - record.data());
    if (stop == end) continue;
    ++record.next;
    if (*stop == 0) {  // NUL is dropped
      previous = 0;
      continue;
    }
    if (CrIsLineContent(static_cast<char>(previous))) {
      AppendToLine(line, stop, 1);
      previous = kCr;
      continue;
    }
    // The CR ends the line; a LF right after it goes with it.
    if (record.device == Device::kNone && NextByte(record, byte) && byte != kLf) --record.next;
    return line;
  }
  return line;
}

}  // namespace varno1
