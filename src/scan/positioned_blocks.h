// A text read from a line start on with positioned reads, as reading it in order reads it: each
// read up to the next multiple of the block size, the text ending at the first 0x1A or at the
// end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "scan/block_source.h"

namespace varno1 {

class PositionedBlocks final : public BlockSource {
 public:
  PositionedBlocks(const PositionedSource& input, size_t block_size, uint64_t start);
  // After a read that failed, the failure; then the end of the text.
  BlockRead NextBlock() override;

 private:
  const PositionedSource& input_;
  size_t block_size_;
  std::unique_ptr<char[]> buffer_;
  uint64_t next_;
  bool ended_ = false;
};

}  // namespace varno1
