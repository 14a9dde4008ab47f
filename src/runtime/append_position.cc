#include "runtime/append_position.h"

#include <algorithm>
#include <cstring>

namespace varno1 {
namespace {

constexpr size_t kLookBack = 128;  // how far back from the end appending looks for 0x1A

}  // namespace

void PlaceAppendPosition(OpenChannels& open, ChannelRecord& record) {
  host::Host& host = open.host();
  host::SysResult end = host.SeekFile(record.handle, 0, host::Whence::kEnd);
  if (!end.ok()) open.RaiseSystemError(record, FileOperation::kPosition, end.error);
  if (end.value == 0) return;
  int64_t start = std::max<int64_t>(0, end.value - static_cast<int64_t>(kLookBack));
  host::SysResult placed = host.SeekFile(record.handle, start, host::Whence::kStart);
  if (!placed.ok()) open.RaiseSystemError(record, FileOperation::kPosition, placed.error);
  size_t wanted = static_cast<size_t>(end.value - start);
  size_t got = 0;
  while (got < wanted) {
    host::SysResult read = host.ReadFile(record.handle, record.data() + got, wanted - got);
    open.ActOnInterruption(read);
    if (!read.ok()) open.RaiseSystemError(record, FileOperation::kPosition, read.error);
    if (read.value == 0) break;
    got += static_cast<size_t>(read.value);
  }
  const auto* mark = static_cast<const uint8_t*>(std::memchr(record.data(), kEndOfData, got));
  int64_t offset = mark != nullptr ? start + (mark - record.data()) : end.value;
  if (mark == nullptr && got == wanted) return;  // already at the end
  placed = host.SeekFile(record.handle, offset, host::Whence::kStart);
  if (!placed.ok()) open.RaiseSystemError(record, FileOperation::kPosition, placed.error);
}

}  // namespace varno1
