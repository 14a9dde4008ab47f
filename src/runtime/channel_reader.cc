#include "runtime/channel_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "runtime/channel_writer.h"
#include "runtime/errors.h"
#include "text/line_ends.h"

namespace varno1 {

bool ChannelReader::AtEndOfFile() {
  RequireReading(kBadFileMode);
  uint8_t byte = 0;
  if (!NextByte(byte)) return true;
  --record_.next;
  return false;
}

ByteString ChannelReader::ReadLine() {
  RequireReading(kInputPastEndOfFile);
  uint8_t byte = 0;
  if (!NextByte(byte)) open_.run_end().RaiseError(kInputPastEndOfFile);
  --record_.next;
  ByteString line;
  uint8_t previous = 0;  // the byte taken just before, for this line
  while (record_.next < record_.filled || Refill()) {
    const uint8_t* begin = record_.data() + record_.next;
    const uint8_t* end = record_.data() + record_.filled;
    const uint8_t* stop = begin;
    while (stop < end && *stop != kCr && *stop != 0) ++stop;
    if (stop > begin) {
      AppendToLine(line, begin, static_cast<size_t>(stop - begin));
      previous = stop[-1];
    }
    record_.next = static_cast<size_t>(stop - record_.data());
    if (stop == end) continue;
    ++record_.next;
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
    if (record_.device == Device::kNone && NextByte(byte) && byte != kLf) --record_.next;
    return line;
  }
  return line;
}

std::string_view ChannelReader::ReadBlock() {
  RequireReading(kInputPastEndOfFile);
  if (record_.data_ended) return {};
  if (record_.next == record_.filled && !Refill()) return {};
  std::string_view block(reinterpret_cast<const char*>(record_.data()) + record_.next,
                         record_.filled - record_.next);
  record_.next = record_.filled;
  return block;
}

std::optional<PositionedReader> ChannelReader::PositionedReading() {
  RequireReading(kInputPastEndOfFile);
  bool untouched = record_.filled == 0 && !record_.data_ended && !record_.end_mark_found;
  if (record_.handle < 0 || !record_.disk_file() || !untouched) return std::nullopt;
  host::FileInfo info;
  std::optional<uint64_t> size;
  if (open_.host().StatusOf(record_.handle, info).ok()) size = static_cast<uint64_t>(info.size);
  return PositionedReader(open_.host(), record_.handle, size);
}

void ChannelReader::RaiseReadFailure(host::SystemError system_error) {
  open_.RaiseSystemError(record_, FileOperation::kRead, system_error);
}

uint32_t ChannelReader::Length() {
  if (record_.device == Device::kKeyboard) open_.run_end().RaiseError(kIllegalFunctionCall);
  if (record_.treated_as_device) return 1;
  if (record_.writing()) ChannelWriter(open_, record_).WriteOutWaiting();
  if (record_.zero_size_at_open && !record_.writing()) return ProbeLength();
  host::Host& host = open_.host();
  host::SysResult here = host.SeekFile(record_.handle, 0, host::Whence::kCurrent);
  if (!here.ok()) open_.RaiseSystemError(record_, FileOperation::kPosition, here.error);
  host::SysResult end = host.SeekFile(record_.handle, 0, host::Whence::kEnd);
  if (!end.ok()) open_.RaiseSystemError(record_, FileOperation::kPosition, end.error);
  host::SysResult back = host.SeekFile(record_.handle, here.value, host::Whence::kStart);
  if (!back.ok()) open_.RaiseSystemError(record_, FileOperation::kPosition, back.error);
  // A file of 4 GiB or more is not taken for an empty one (the count would wrap to 0).
  return static_cast<uint32_t>(std::min<int64_t>(end.value, std::numeric_limits<uint32_t>::max()));
}

void ChannelReader::RequireReading(int error) {
  if (record_.writing()) open_.run_end().RaiseError(error);
}

// On a disk file the buffer is cut at the first 0x1A, and nothing after it is ever read.
bool ChannelReader::Refill() {
  if (record_.end_mark_found || record_.handle < 0) {
    record_.data_ended = true;
    return false;
  }
  if (record_.stream) WriteOutStreams();
  host::SysResult read = open_.host().ReadFile(record_.handle, record_.data(), record_.buffer_size);
  open_.ActOnInterruption(read);
  if (!read.ok()) open_.RaiseSystemError(record_, FileOperation::kRead, read.error);
  record_.next = 0;
  record_.filled = static_cast<size_t>(read.value);
  if (record_.disk_file()) {
    const void* mark = std::memchr(record_.data(), kEndOfData, record_.filled);
    if (mark != nullptr) {
      record_.filled = static_cast<size_t>(static_cast<const uint8_t*>(mark) - record_.data());
      record_.end_mark_found = true;
    }
  }
  if (record_.filled == 0) record_.data_ended = true;
  return record_.filled > 0;
}

// The last byte taken can be put back by stepping `next` back: it is still in the buffer.
bool ChannelReader::NextByte(uint8_t& byte) {
  if (record_.data_ended) return false;
  if (record_.next == record_.filled && !Refill()) return false;
  byte = record_.buffer[record_.next++];
  return true;
}

// As a line grows the text storage is asked for room and the length limit is watched: a line
// that outgrows the storage first is error 14, one that passes the limit first is error 5.
void ChannelReader::AppendToLine(ByteString& line, const uint8_t* bytes, size_t size) {
  size_t length = line.size() + size;
  storage_.Require(std::min(length, kMaxLineLength));
  if (length > kMaxLineLength) open_.run_end().RaiseError(kIllegalFunctionCall);
  line.append(reinterpret_cast<const char*>(bytes), size);
}

void ChannelReader::WriteOutStreams() {
  for (const auto& record : open_) {
    if (record->stream && record->writing()) ChannelWriter(open_, *record).WriteOutWaiting();
  }
}

// A file whose size reads 0 may still hold what the system makes as it is read (a pseudo-file,
// which cannot be positioned at its end): it is empty only when a read finds nothing. A byte
// found stays in the buffer as the text's first, and the text is then read in order.
uint32_t ChannelReader::ProbeLength() {
  if (record_.filled > 0 || record_.end_mark_found) return 1;
  if (record_.data_ended) return 0;
  host::SysResult read = open_.host().ReadFile(record_.handle, record_.data(), 1);
  open_.ActOnInterruption(read);
  if (!read.ok()) open_.RaiseSystemError(record_, FileOperation::kRead, read.error);
  record_.next = 0;
  record_.filled = static_cast<size_t>(read.value);
  if (record_.filled == 0) {
    record_.data_ended = true;
    return 0;
  }
  if (record_.buffer[0] == kEndOfData) {
    record_.filled = 0;
    record_.end_mark_found = true;
  }
  return 1;
}

}  // namespace varno1
