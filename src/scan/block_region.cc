#include "scan/block_region.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/line_ends.h"

namespace varno1 {
namespace {

// The buffer starts on a cache line: the system's copy out of the page cache is slow into one
// that does not (bench/README.md).
constexpr std::align_val_t kAlignment{64};
// The pieces of the next block that a region runs into: the first is read with the block
// itself, each further one twice the one before, up to the largest.
constexpr size_t kFirstTailRead = 4096;
constexpr size_t kLargestTailRead = 65536;

}  // namespace

void RegionReader::AlignedDelete::operator()(char* p) const { ::operator delete[](p, kAlignment); }

RegionReader::RegionReader(const PositionedSource& reader, size_t block_size)
    : reader_(reader), block_size_(block_size), buffer_(new (kAlignment) char[2 * block_size]) {}

// Up to `size` bytes at `offset`; fewer only where the file ends or a read fails.
size_t RegionReader::ReadPiece(uint64_t offset, size_t size, char* to, int& error) {
  size_t got = 0;
  while (got < size) {
    BlockRead read = reader_.ReadAt(offset + got, to + got, size - got);
    if (read.error != 0) {
      error = read.error;
      return got;
    }
    if (read.bytes.empty()) break;
    got += read.bytes.size();
  }
  return got;
}

// The block is read with the first piece of the next one in one system read, as most regions
// take a few bytes of the next block; when that read fails, the two are read apart, so that
// the failure is found in the read that meets it.
Region RegionReader::Read(uint64_t index) {
  Region region;
  const size_t first_tail = std::min(kFirstTailRead, block_size_);
  std::optional<size_t> tail;
  size_t size = ReadPiece(index * block_size_, block_size_ + first_tail, buffer_.get(),
                          region.read_error);
  if (region.read_error == 0) {
    tail = size > block_size_ ? size - block_size_ : 0;
    size = std::min(size, block_size_);
  } else {
    region.read_error = 0;
    size = ReadPiece(index * block_size_, block_size_, buffer_.get(), region.read_error);
  }
  if (region.read_error != 0) {
    region.kind = Region::Kind::kReadFailure;
    return region;
  }
  if (size == 0) {
    region.kind = Region::Kind::kPastEnd;
    return region;
  }
  std::string_view block(buffer_.get(), size);
  size_t end = std::min(block.find(kEndOfData), size);
  std::optional<size_t> start = index == 0 ? 0 : FirstOwnLineStart(block.substr(0, end));
  if (!start) return region;
  region.kind = Region::Kind::kLines;
  region.start = index * block_size_ + *start;
  if (end < size || size < block_size_) {
    region.text_ends = true;
  } else if (std::optional<size_t> taken = ReadNextBlockStart(region, index, tail)) {
    end = block_size_ + *taken;
  } else {
    region.kind = Region::Kind::kTooLong;
    return region;
  }
  region.bytes = std::string_view(buffer_.get() + *start, end - *start);
  return region;
}

// Reads the next block, right after this one in the buffer, as far as the region runs into
// it: to its own first line start, or to where the text ends; its first piece is `tail` bytes
// already there, when it was read. Returns how many of its bytes belong to the region;
// nothing when it holds neither.
std::optional<size_t> RegionReader::ReadNextBlockStart(Region& region, uint64_t index,
                                                       std::optional<size_t> tail) {
  region.takes_next_block = true;
  char* next = buffer_.get() + block_size_;
  uint64_t offset = (index + 1) * block_size_;
  size_t held = 0;
  for (size_t piece = kFirstTailRead; held < block_size_;
       piece = std::min(2 * piece, kLargestTailRead)) {
    size_t wanted = std::min(piece, block_size_ - held);
    size_t got = held == 0 && tail
                     ? *tail
                     : ReadPiece(offset + held, wanted, next + held, region.read_error);
    if (region.read_error != 0) return 0;
    const void* mark = std::memchr(next + held, kEndOfData, got);
    held += got;
    size_t text_end = mark != nullptr ? static_cast<size_t>(static_cast<const char*>(mark) - next)
                                      : held;
    if (std::optional<size_t> start = FirstOwnLineStart(std::string_view(next, text_end))) {
      return *start;
    }
    if (mark != nullptr || got < wanted) {
      region.text_ends = true;
      region.read_to_end = got < wanted;
      return text_end;
    }
  }
  return std::nullopt;
}

}  // namespace varno1
