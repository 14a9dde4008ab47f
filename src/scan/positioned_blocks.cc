/*
 * Reads a text block by block, keeping the position and an end flag between calls, so nothing more
 * is read after the end or a failure.
 */
#include "scan/positioned_blocks.h"

#include "text/line_ends.h"

namespace varno1 {

PositionedBlocks::PositionedBlocks(const PositionedSource& input, size_t block_size,
                                   uint64_t start)
    : input_(input), block_size_(block_size), buffer_(new char[block_size]), next_(start) {}

BlockRead PositionedBlocks::NextBlock() {
  if (ended_) return {};
  // With blocks of 4096 and a start at 5000, this asks for 3192 bytes, reaching 8192; a short read
  // leaves the remainder to the next call.
  size_t wanted = block_size_ - static_cast<size_t>(next_ % block_size_);
  BlockRead read = input_.ReadAt(next_, buffer_.get(), wanted);
  if (read.error != 0) {
    ended_ = true;
    return read;
  }
  next_ += read.bytes.size();
  size_t mark = read.bytes.find(kEndOfData);
  if (mark != std::string_view::npos) {
    read.bytes = read.bytes.substr(0, mark);
    // The bytes before the mark still go out now; the next call reports the end.
    ended_ = true;
  }
  ended_ = ended_ || read.bytes.empty();
  return read;
}

}  // namespace varno1
