/*
 * Gathers output in the record's buffer and passes it to the system in large writes. Two counts in
 * the record steer this: `waiting`, the bytes held, and `whole_lines`, how many of those run up to
 * the last line end. Bytes come in through PutBytes, through Space followed by Commit, or through
 * Append. Once the buffer is full, WriteWholeLines or WriteFullBuffer picks where to cut, and
 * WriteOut makes the system call, raises its failure and resets both counts.
 */
#include "runtime/channel_writer.h"

#include <algorithm>
#include <cstring>

#include "host/error_kinds.h"
#include "runtime/errors.h"

namespace varno1 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void ChannelWriter::WriteText(std::string_view text) { PutBytes(text); }

void ChannelWriter::WriteTextLine(std::string_view text) {
  PutBytes(text);
  PutBytes(kLineEnd);
  // Set after both parts are in, since a write inside PutBytes may have reset the counts.
  // WriteText leaves this mark alone, so its text counts as an unfinished line.
  record_.whole_lines = record_.waiting;
  if (record_.byte_per_call()) WriteOutWaiting();
}

std::span<char> ChannelWriter::Space() {
  if (record_.waiting == record_.buffer_size) WriteWholeLines();
  return {reinterpret_cast<char*>(record_.data()) + record_.waiting, record_.buffer_size - record_.waiting};
}

void ChannelWriter::Commit(size_t bytes, size_t open_tail) {
  bytes = std::min(bytes, record_.buffer_size - record_.waiting);
  record_.waiting += bytes;
  // With 100 bytes waiting, 50 committed and a tail of 20, the mark moves to 130; a tail covering
  // all 50 leaves it where it was.
  if (open_tail < bytes) record_.whole_lines = record_.waiting - open_tail;
}

void ChannelWriter::Append(std::string_view lines, LineEdges& edges) {
  size_t done = 0;
  while (record_.waiting + (lines.size() - done) > record_.buffer_size) {
    size_t take = record_.buffer_size - record_.waiting;
    edges.BeforeWriteAt(done + take);
    // With 500 of 512 bytes waiting and a line starting at offset 5 of the run, `take` is 12 and
    // the tail 7, so 505 bytes go out. A line begun before `done` counts from `done`, as its
    // earlier bytes were already handed over.
    size_t open_tail = done + take - std::max(edges.LineStart(done + take), done);
    WriteFullBuffer(lines.substr(done, take), open_tail);
    done += take;
  }
  if (done == lines.size()) return;
  std::span<char> space = Space();
  std::memcpy(space.data(), lines.data() + done, lines.size() - done);
  Commit(lines.size() - done);
}

void ChannelWriter::WriteOutWaiting() {
  if (record_.waiting > 0) WriteOut({}, false);
}

void ChannelWriter::WriteOutToClose() {
  if (record_.waiting > 0) WriteOut({}, true);
}

void ChannelWriter::PutBytes(std::string_view bytes) {
  uint8_t* buffer = record_.data();
  if (record_.treated_as_device) {
    for (char c : bytes) {
      if (static_cast<uint8_t>(c) == kEndOfData) continue;  // never sent to a device
      if (record_.waiting == record_.buffer_size) WriteWholeLines();
      buffer[record_.waiting++] = static_cast<uint8_t>(c);
    }
    return;
  }
  while (!bytes.empty()) {
    if (record_.waiting == record_.buffer_size) WriteWholeLines();
    size_t n = std::min(bytes.size(), record_.buffer_size - record_.waiting);
    std::memcpy(buffer + record_.waiting, bytes.data(), n);
    record_.waiting += n;
    bytes.remove_prefix(n);
  }
}

// A device written a byte per call, and a buffer without a line end, are written whole.
void ChannelWriter::WriteWholeLines() {
  size_t whole = record_.whole_lines;
  if (whole == 0 || record_.byte_per_call()) {
    WriteOutWaiting();
    return;
  }
  // WriteOut zeroes both counts, so the tail is counted again only after the write: with 512
  // waiting and 500 whole, 12 bytes move to the front.
  size_t rest = record_.waiting - whole;
  record_.waiting = whole;
  WriteOutWaiting();
  std::memmove(record_.data(), record_.data() + whole, rest);
  record_.waiting = rest;
}

void ChannelWriter::WriteOut(std::string_view more, bool closing) {
  size_t size = record_.waiting + more.size();
  std::string_view pieces[] = {{reinterpret_cast<const char*>(record_.data()), record_.waiting}, more};
  host::Host& host = open_.host();
  host::SysResult written = more.empty() ? host.WriteFile(record_.handle, record_.data(), record_.waiting)
                                         : host.WriteFileGathered(record_.handle, pieces);
  // A short count is taken as lack of room although the call itself succeeded.
  bool full = written.ok() ? static_cast<size_t>(written.value) < size
                           : host::ClassifyError(written.error) == host::ErrorKind::kNoRoom;
  if (full) open_.RaiseClosing(record_, record_.treated_as_device ? kDeviceIoError : kDiskFull);
  if (!written.ok()) {
    if (!more.empty()) {
      // A gathered write takes `more` from the caller's memory, so it must be copied in here to be
      // still waiting once the error is raised.
      std::memcpy(record_.data() + record_.waiting, more.data(), more.size());
      record_.waiting += more.size();
      record_.whole_lines = record_.waiting;
    }
    if (closing) {
      open_.RaiseClosing(record_,
                         ErrorForSystemError(FileOperation::kWrite, written.error, record_.treated_as_device));
    }
    open_.RaiseSystemError(record_, FileOperation::kWrite, written.error);
  }
  record_.waiting = 0;
  record_.whole_lines = 0;
}

void ChannelWriter::WriteFullBuffer(std::string_view more, size_t open_tail) {
  open_tail = std::min(open_tail, more.size());
  if (open_tail < more.size()) {
    WriteOut(more.substr(0, more.size() - open_tail), false);
  } else {
    WriteWholeLines();
  }
  PutBytes(more.substr(more.size() - open_tail));
}

}  // namespace varno1
