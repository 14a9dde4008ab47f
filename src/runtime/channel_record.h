// What the channels know of one open channel: how it was opened, what kind of file it holds,
// and its buffer, which holds the bytes read and not yet handed out, or the bytes written and
// not yet sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/file_identity.h"
#include "runtime/names.h"
#include "runtime/text_storage.h"
#include "text/line_ends.h"  // a disk file's data ends at the first kEndOfData; a device is never sent one

namespace varno1 {

enum class ChannelMode : uint8_t { kReading, kWriting, kAppending };

// Disk files and streams move through the system in blocks of this size; what the user sees is
// the same as with small ones. Terminals, serial ports and printers move one byte per call.
inline constexpr size_t kChannelBlockSize = 128 * 1024;

struct ChannelRecord {
  struct BufferDelete {
    void operator()(uint8_t* bytes) const;
  };

  // A record with a buffer for its kind of file; nothing when the system has no memory for it.
  // `block` is what one system call moves, for a file that does not move a byte per call.
  static std::unique_ptr<ChannelRecord> Make(bool treated_as_device, bool stream, size_t block);

  bool writing() const { return mode != ChannelMode::kReading; }
  bool disk_file() const { return !treated_as_device; }
  // A device moved one byte per system call: its buffer holds one byte, and every line
  // written to it goes out when it ends.
  bool byte_per_call() const { return treated_as_device && !stream; }
  uint8_t* data() const { return buffer.get(); }

  int number = 0;
  ChannelMode mode = ChannelMode::kReading;
  int handle = -1;                // the host's descriptor; -1 for a device without one
  Device device = Device::kNone;  // kNone: opened through the system by its name
  // Anything but a disk file (a character device, a pipe, a FIFO, a socket) is treated as a
  // device: no 0x1A rules, a length of 1, and a failure to move bytes is a device error.
  bool treated_as_device = false;
  bool stream = false;  // a device that moves data in blocks (a pipe, a FIFO)
  bool zero_size_at_open = false;  // a disk file whose size read 0 when it was opened

  size_t buffer_size = 0;
  std::unique_ptr<uint8_t[], BufferDelete> buffer;
  // Reading.
  size_t filled = 0;  // bytes the last read put into the buffer, up to a 0x1A
  size_t next = 0;    // the next of them to hand out
  bool end_mark_found = false;  // the last read met a 0x1A: no further read is made
  bool data_ended = false;      // stays set while the channel is open
  // Writing.
  size_t waiting = 0;      // bytes in the buffer not yet written
  size_t whole_lines = 0;  // the waiting bytes up to the last line end among them

  ByteString full_path;  // disk files and whatever else the system opened by name
  FileIdentity identity;
};

}  // namespace varno1
