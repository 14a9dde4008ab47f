// The memory the threaded scan keeps context lines in, lent only to the next blocks to be
// written: block b keeps its lines in room b % count once the writer is done with the blocks
// before b - count. So there are fewer rooms than workers, the block the writer waits for
// always has its room, and a block without context lines costs none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scan/kept_lines.h"

namespace varno1 {

class KeptRooms {
 public:
  // As many of `count` rooms of `capacity` bytes each as the system has memory for: with
  // fewer, fewer blocks keep their lines at once. All memory is taken here.
  KeptRooms(int count, size_t capacity);

  uint64_t count() const { return rooms_.size(); }
  // The room of `block` once its turn has come; nothing before.
  KeptRoom* RoomFor(uint64_t block) const;
  // The writer is done with the blocks before `blocks`.
  void MarkWritten(uint64_t blocks) { written_.store(blocks); }
  uint64_t written() const { return written_.load(); }

 private:
  std::vector<std::unique_ptr<KeptRoom>> rooms_;
  std::atomic<uint64_t> written_ = 0;
};

}  // namespace varno1
