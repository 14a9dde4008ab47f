// Reads of one disk file at any position, from any thread: they never move the channel, cut
// nothing at 0x1A and raise nothing; a refusal goes back to the channel's thread to be raised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/file_host.h"

namespace varno1 {

class PositionedReader {
 public:
  PositionedReader(host::FileHost& host, int handle, std::optional<uint64_t> size)
      : host_(&host), handle_(handle), size_(size) {}
  host::SysResult Read(int64_t offset, uint8_t* buffer, size_t size) const {
    return host_->ReadFileAt(handle_, offset, buffer, size);
  }
  // The file's size when it was opened for positioned reading, when the system said.
  std::optional<uint64_t> size() const { return size_; }

 private:
  host::FileHost* host_;
  int handle_;
  std::optional<uint64_t> size_;
};

}  // namespace varno1
