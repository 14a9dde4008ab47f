// Writing a channel through its buffer: texts and lines, the buffer's writer (space filled in
// place, runs of lines appended), and the system writes that empty the buffer.
#include "runtime/channels.h"
#include "runtime/buffer_writer.h"

#include <algorithm>
#include <cstring>

#include "host/error_kinds.h"
#include "runtime/errors.h"

namespace varno1 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

ChannelRecord& Channels::WritableRecord(int channel) {
  ChannelRecord& record = FindOpen(channel);
  if (!record.writing()) end_.RaiseError(kBadFileMode);
  return record;
}

void Channels::PutBytes(ChannelRecord& record, std::string_view bytes) {
  uint8_t* buffer = record.data();
  if (record.treated_as_device) {
    for (char c : bytes) {
      if (static_cast<uint8_t>(c) == kEndOfData) continue;  // never sent to a device
      if (record.waiting == record.buffer_size) WriteWholeLines(record);
      buffer[record.waiting++] = static_cast<uint8_t>(c);
    }
    return;
  }
  while (!bytes.empty()) {
    if (record.waiting == record.buffer_size) WriteWholeLines(record);
    size_t n = std::min(bytes.size(), record.buffer_size - record.waiting);
    std::memcpy(buffer + record.waiting, bytes.data(), n);
    record.waiting += n;
    bytes.remove_prefix(n);
  }
}

// One system write of what waits in the buffer. When the system takes fewer bytes (the disk
// is full), the channel is closed first so that what it took stays in the file.
void Channels::Flush(ChannelRecord& record, bool closing) {
  if (record.waiting == 0) return;
  WriteOut(record, {}, closing);
}

// The write of a full buffer ends at its last line end and the rest of that line waits, so
// that a run stopped without warning leaves whole lines. A device written a byte per call,
// and a buffer without a line end, are written whole.
void Channels::WriteWholeLines(ChannelRecord& record) {
  size_t whole = record.whole_lines;
  if (whole == 0 || record.byte_per_call()) {
    Flush(record, false);
    return;
  }
  size_t rest = record.waiting - whole;
  record.waiting = whole;
  Flush(record, false);
  std::memmove(record.data(), record.data() + whole, rest);
  record.waiting = rest;
}

void Channels::FlushStreams() {
  for (const auto& record : records_) {
    if (record->stream && record->writing()) Flush(*record, false);
  }
}

// One system write of the bytes waiting in the buffer, then `more` (which fits in the buffer
// after them). A refused write leaves them all waiting in the buffer, as lines assembled in the
// buffer itself wait there: closing the channel at the run's end tries them once more.
void Channels::WriteOut(ChannelRecord& record, std::string_view more, bool closing) {
  size_t size = record.waiting + more.size();
  std::string_view pieces[] = {{reinterpret_cast<const char*>(record.data()), record.waiting}, more};
  host::SysResult written = more.empty() ? host_.WriteFile(record.handle, record.data(), record.waiting)
                                         : host_.WriteFileGathered(record.handle, pieces);
  bool full = written.ok() ? static_cast<size_t>(written.value) < size
                           : host::ClassifyError(written.error) == host::ErrorKind::kNoRoom;
  if (full) RaiseClosing(record, record.treated_as_device ? kDeviceIoError : kDiskFull);
  if (!written.ok()) {
    if (!more.empty()) {
      std::memcpy(record.data() + record.waiting, more.data(), more.size());
      record.waiting += more.size();
      record.whole_lines = record.waiting;
    }
    if (closing) {
      RaiseClosing(record, ErrorForSystemError(FileOperation::kWrite, written.error, record.treated_as_device));
    }
    RaiseSystemError(record, FileOperation::kWrite, written.error);
  }
  record.waiting = 0;
  record.whole_lines = 0;
}

void Channels::WriteFullBuffer(ChannelRecord& record, std::string_view more, size_t open_tail) {
  open_tail = std::min(open_tail, more.size());
  if (open_tail < more.size()) {
    WriteOut(record, more.substr(0, more.size() - open_tail), false);
  } else {
    WriteWholeLines(record);
  }
  PutBytes(record, more.substr(more.size() - open_tail));
}

void Channels::WriteText(int channel, std::string_view text) { PutBytes(WritableRecord(channel), text); }

// A device moved a byte per call gets each line as soon as it ends.
void Channels::WriteTextLine(int channel, std::string_view text) {
  ChannelRecord& record = WritableRecord(channel);
  PutBytes(record, text);
  PutBytes(record, kLineEnd);
  record.whole_lines = record.waiting;
  if (record.byte_per_call()) Flush(record, false);
}

std::span<char> BufferWriter::Space() {
  ChannelRecord& record = channels_.WritableRecord(channel_);
  if (record.waiting == record.buffer_size) channels_.WriteWholeLines(record);
  return {reinterpret_cast<char*>(record.data()) + record.waiting, record.buffer_size - record.waiting};
}

void BufferWriter::Commit(size_t bytes, size_t open_tail) {
  ChannelRecord& record = channels_.WritableRecord(channel_);
  bytes = std::min(bytes, record.buffer_size - record.waiting);
  record.waiting += bytes;
  if (open_tail < bytes) record.whole_lines = record.waiting - open_tail;
}

// The buffer is written when a byte no longer fits in it, up to the last line end.
void BufferWriter::Append(std::string_view lines, LineEdges& edges) {
  size_t done = 0;
  for (;;) {
    ChannelRecord& record = channels_.WritableRecord(channel_);
    if (record.waiting + (lines.size() - done) <= record.buffer_size) break;
    size_t take = record.buffer_size - record.waiting;
    edges.BeforeWriteAt(done + take);
    size_t open_tail = done + take - std::max(edges.LineStart(done + take), done);
    channels_.WriteFullBuffer(record, lines.substr(done, take), open_tail);
    done += take;
  }
  if (done == lines.size()) return;
  std::span<char> space = Space();
  std::memcpy(space.data(), lines.data() + done, lines.size() - done);
  Commit(lines.size() - done);
}

}  // namespace varno1
