// Where a scan takes its text from, and the in-order scan over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/scan_engine.h"
#include "scan/scan_status.h"

namespace varno1 {

// One read: the bytes it gave, or the system's error number when it failed.
struct BlockRead {
  std::string_view bytes;
  int error = 0;
};

// The blocks of a text in order; an empty block once the text has ended.
class BlockSource {
 public:
  virtual BlockRead NextBlock() = 0;

 protected:
  ~BlockSource() = default;
};

// A file read at any offset, from any thread at once: a read moves nothing shared, cuts nothing
// at 0x1A, and hands its failure back instead of acting on it.
class PositionedSource {
 public:
  // Up to `size` bytes at `offset` into `to`; fewer where the file ends.
  virtual BlockRead ReadAt(uint64_t offset, char* to, size_t size) const = 0;

 protected:
  ~PositionedSource() = default;
};

// What a scan in order needs of the run around it between its blocks.
class ScanTurns {
 public:
  // A stop request may end the run here; what was written before it stays.
  virtual void ActOnStopRequest() = 0;
  // The read that follows is for bytes of an unfinished line, or tests for the end of the text.
  virtual void StartRead(bool inside_line) = 0;

 protected:
  ~ScanTurns() = default;
};

// Feeds `engine` the blocks of `source` until an empty one, committing `output` before each
// read and before it returns: the lines of the blocks before a stop request, a read that failed
// or a line too long are all written.
ScanStatus ScanInOrder(ScanEngine& engine, ScanOutput& output, ScanTurns& turns,
                       BlockSource& source);

}  // namespace varno1
