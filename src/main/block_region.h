// A block's own lines, for a scan that takes the blocks of a text apart from each other.
//
// The text is cut into blocks of a fixed size at fixed offsets. A line belongs to the block in
// which it begins, counted from the first line start that the block's own bytes can tell: the
// one after a CR that has a byte other than LF before it and a byte after it in the block.
// Such a CR ends a line whatever came before it, since a CR is line content only right after
// a LF of its own line; the byte after it tells whether a LF is consumed with it. A block
// without such a CR holds no line start of its own: its bytes belong to a line of a block
// before it. The region of a block runs from its first line start to the first line start of
// a later block, or to where the text ends: the first 0x1A, or the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/channels.h"

namespace varno1 {

struct Region {
  enum class Kind : uint8_t {
    kLines,        // the bytes of the region are there (up to `end`)
    kNoLineStart,  // the block holds no line start of its own
    kPastEnd,      // the block starts at or after the end of the file
    kTooLong,      // the region runs on past what the buffer can hold
    kReadFailure,  // the block itself could not be read
  };
  Kind kind = Kind::kNoLineStart;
  uint64_t start = 0;       // file offset of the region's first line
  uint64_t end = 0;         // file offset after its last byte
  bool text_ends = false;   // the text ends at `end`
  // A read that failed at the block starting at `end` (kLines) or at this block (kReadFailure).
  int read_error = 0;
  std::string_view bytes;  // the bytes from `start` to `end`
};

// The first line start of a block that its own bytes tell, as an offset into `block`.
std::optional<size_t> FirstOwnLineStart(std::string_view block);

// Reads regions into a buffer of its own, a block and at most `tail_limit` bytes after it.
class RegionReader {
 public:
  RegionReader(PositionedReader reader, size_t block_size, size_t tail_limit);
  Region Read(uint64_t block);

 private:
  struct Piece;
  Piece ReadPiece(uint64_t offset, char* to, size_t size);
  bool FindEnd(Region& region);

  PositionedReader reader_;
  size_t block_size_;
  size_t tail_limit_;
  struct AlignedDelete {
    void operator()(char* p) const;
  };
  std::unique_ptr<char[], AlignedDelete> buffer_;
  uint64_t buffer_offset_ = 0;  // the file offset of buffer_[0]
  size_t held_ = 0;             // bytes in the buffer
  bool file_ended_ = false;     // the last read met the end of the file at buffer_[held_]
};

}  // namespace varno1
