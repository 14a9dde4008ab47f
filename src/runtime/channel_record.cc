/*
 * Allocates a channel's record together with its aligned buffer, and frees that buffer with the
 * matching aligned delete; a lack of memory comes back as a null pointer.
 */
#include "runtime/channel_record.h"

#include <new>

namespace varno1 {
namespace {

// Every buffer starts on a cache line (bench/README.md says what that is worth).
constexpr std::align_val_t kBufferAlignment{64};

}  // namespace

void ChannelRecord::BufferDelete::operator()(uint8_t* bytes) const {
  ::operator delete[](bytes, kBufferAlignment);
}

std::unique_ptr<ChannelRecord> ChannelRecord::Make(bool treated_as_device, bool stream,
                                                   size_t block) {
  std::unique_ptr<ChannelRecord> record(new (std::nothrow) ChannelRecord);
  if (record == nullptr) return nullptr;
  record->treated_as_device = treated_as_device;
  record->stream = treated_as_device && stream;
  // byte_per_call() reads the two flags set just above, so they must come first: a serial port
  // gets 1 byte, a FIFO gets `block`.
  record->buffer_size = record->byte_per_call() ? 1 : block;
  record->buffer.reset(new (kBufferAlignment, std::nothrow) uint8_t[record->buffer_size]);
  if (record->buffer == nullptr) return nullptr;
  return record;
}

}  // namespace varno1
