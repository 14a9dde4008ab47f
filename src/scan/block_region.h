// The blocks of a text read apart from each other, and the lines that begin in each.
//
// The text is cut into blocks of a fixed size at fixed offsets, each read by one system read
// as reading the text in order would read it. A line belongs to the block in which it begins,
// counted from the first line start that the block's own bytes can tell: the one after a CR
// that has a byte other than LF before it and a byte after it in the block. Such a CR ends a
// line whatever came before it, since a CR is line content only right after a LF of its own
// line; the byte after it tells whether a LF is consumed with it. A block without one holds
// no line start of its own. The region of a block runs from its first line start to the first
// line start of the next block, or to where the text ends: the first 0x1A, or the end of the
// file. A region that would run on past the next block is left to a reader in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "scan/block_source.h"

namespace varno1 {

struct Region {
  enum class Kind : uint8_t {
    kLines,        // the region's bytes are there
    kNoLineStart,  // the block holds no line start of its own
    kPastEnd,      // the block starts at or after the end of the file
    kTooLong,      // the region runs on past the next block
    kReadFailure,  // the block itself could not be read
  };
  Kind kind = Kind::kNoLineStart;
  uint64_t start = 0;      // file offset of the region's first line
  bool text_ends = false;  // the text ends with the region
  bool takes_next_block = false;  // the region takes bytes of the next block
  bool read_to_end = false;       // and it read that block to the end of the file
  int read_error = 0;      // of the block itself, or of the next one, where the region stops
  std::string_view bytes;  // from the region's start to its end
};

// Reads a block and the region that begins in it into a buffer of its own, valid until the
// next read. The bytes of the next block that the region runs into are read in pieces that
// grow: the line that runs over a block end is mostly short.
class RegionReader {
 public:
  RegionReader(const PositionedSource& reader, size_t block_size);
  Region Read(uint64_t index);

 private:
  struct AlignedDelete {
    void operator()(char* p) const;
  };
  std::optional<size_t> ReadNextBlockStart(Region& region, uint64_t index,
                                           std::optional<size_t> tail);
  size_t ReadPiece(uint64_t offset, size_t size, char* to, int& error);

  const PositionedSource& reader_;
  size_t block_size_;
  std::unique_ptr<char[], AlignedDelete> buffer_;  // a block and the next one
};

}  // namespace varno1
