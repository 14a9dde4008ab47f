#include "scan/positioned_blocks.h"

namespace varno1 {

PositionedBlocks::PositionedBlocks(const PositionedReader& reader, size_t block_size,
                                   uint64_t start)
    : reader_(reader), block_size_(block_size), buffer_(new char[block_size]), next_(start) {}

std::string_view PositionedBlocks::NextBlock() {
  if (ended_) return {};
  size_t wanted = block_size_ - static_cast<size_t>(next_ % block_size_);
  host::SysResult read = reader_.Read(static_cast<int64_t>(next_),
                                      reinterpret_cast<uint8_t*>(buffer_.get()), wanted);
  if (!read.ok()) {
    error_ = read.error;
    ended_ = true;
    return {};
  }
  std::string_view bytes(buffer_.get(), static_cast<size_t>(read.value));
  next_ += bytes.size();
  size_t mark = bytes.find('\x1a');
  if (mark != std::string_view::npos) {
    bytes = bytes.substr(0, mark);
    ended_ = true;
  }
  ended_ = ended_ || bytes.empty();
  return bytes;
}

}  // namespace varno1
