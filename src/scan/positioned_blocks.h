// A text read from a line start on with positioned reads, as reading it in order reads it: each
// read up to the next multiple of the block size, the text ending at the first 0x1A or at the
// end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/channels.h"
#include "scan/block_source.h"

namespace varno1 {

class PositionedBlocks final : public BlockSource {
 public:
  PositionedBlocks(const PositionedReader& reader, size_t block_size, uint64_t start);
  std::string_view NextBlock() override;
  int error() const override { return error_; }

 private:
  PositionedReader reader_;
  size_t block_size_;
  std::unique_ptr<char[]> buffer_;
  uint64_t next_;
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace varno1
