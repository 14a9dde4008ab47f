#include "main/block_region.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace varno1 {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfText = 0x1A;
// The system copies into a buffer that starts on a cache line several times faster.
constexpr std::align_val_t kAlignment{64};
// Tail reads start small, as the line that runs over a block end is mostly short.
constexpr size_t kFirstTailRead = 4096;
constexpr size_t kLargestTailRead = 65536;

}  // namespace

std::optional<size_t> FirstOwnLineStart(std::string_view block) {
  for (size_t p = 1; p + 1 < block.size(); ++p) {
    const void* cr = std::memchr(block.data() + p, kCr, block.size() - 1 - p);
    if (cr == nullptr) return std::nullopt;
    p = static_cast<size_t>(static_cast<const char*>(cr) - block.data());
    if (block[p - 1] != kLf) return p + 1 + (block[p + 1] == kLf);
  }
  return std::nullopt;
}

struct RegionReader::Piece {
  size_t size = 0;
  int error = 0;
  bool file_ended = false;
};

void RegionReader::AlignedDelete::operator()(char* p) const { ::operator delete[](p, kAlignment); }

RegionReader::RegionReader(PositionedReader reader, size_t block_size, size_t tail_limit)
    : reader_(reader),
      block_size_(block_size),
      tail_limit_(tail_limit),
      buffer_(new (kAlignment) char[block_size + tail_limit]) {}

// Reads up to `size` bytes at `offset`; fewer only where the file ends or a read fails.
RegionReader::Piece RegionReader::ReadPiece(uint64_t offset, char* to, size_t size) {
  Piece piece;
  while (piece.size < size) {
    host::SysResult read = reader_.Read(static_cast<int64_t>(offset + piece.size),
                                        reinterpret_cast<uint8_t*>(to + piece.size),
                                        size - piece.size);
    if (!read.ok()) {
      piece.error = read.error;
      return piece;
    }
    if (read.value == 0) {
      piece.file_ended = true;
      return piece;
    }
    piece.size += static_cast<size_t>(read.value);
  }
  return piece;
}

Region RegionReader::Read(uint64_t block) {
  Region region;
  buffer_offset_ = block * block_size_;
  Piece piece = ReadPiece(buffer_offset_, buffer_.get(), block_size_);
  held_ = piece.size;
  file_ended_ = piece.file_ended;
  if (piece.error != 0) {
    region.kind = Region::Kind::kReadFailure;
    region.read_error = piece.error;
    return region;
  }
  if (held_ == 0) {
    region.kind = Region::Kind::kPastEnd;
    return region;
  }
  std::string_view own(buffer_.get(), held_);
  size_t mark = std::min(own.find(kEndOfText), own.size());
  std::optional<size_t> start = block == 0 ? 0 : FirstOwnLineStart(own.substr(0, mark));
  if (!start) return region;
  region.kind = Region::Kind::kLines;
  region.start = buffer_offset_ + *start;
  if (mark < own.size() || file_ended_) {
    region.end = buffer_offset_ + mark;
    region.text_ends = true;
  } else if (!FindEnd(region)) {
    region.kind = Region::Kind::kTooLong;
    return region;
  }
  region.bytes = std::string_view(buffer_.get() + *start,
                                  static_cast<size_t>(region.end - region.start));
  return region;
}

// Reads on into the blocks after the first up to the first of them that has a line start of its
// own, or up to the end of the text. False when the buffer is full first.
bool RegionReader::FindEnd(Region& region) {
  size_t capacity = block_size_ + tail_limit_;
  size_t read_size = kFirstTailRead;
  size_t block_start = held_;  // buffer offset of the block being read, a block size on
  for (;;) {
    size_t block_end = block_start + block_size_;
    if (held_ == block_end) {  // a block without a line start of its own: on to the next
      block_start = block_end;
      continue;
    }
    if (held_ == capacity) return false;
    size_t size = std::min({read_size, block_end - held_, capacity - held_});
    read_size = std::min(2 * read_size, kLargestTailRead);
    char* to = buffer_.get() + held_;
    Piece piece = ReadPiece(buffer_offset_ + held_, to, size);
    if (piece.error != 0) {
      region.end = buffer_offset_ + block_start;
      region.read_error = piece.error;
      return true;
    }
    held_ += piece.size;
    const void* mark = std::memchr(to, kEndOfText, piece.size);
    size_t text_end = mark != nullptr ? static_cast<size_t>(static_cast<const char*>(mark) - buffer_.get())
                                      : held_;
    std::string_view so_far(buffer_.get() + block_start, text_end - block_start);
    if (std::optional<size_t> start = FirstOwnLineStart(so_far)) {
      region.end = buffer_offset_ + block_start + *start;
      return true;
    }
    if (mark != nullptr || piece.file_ended) {
      region.end = buffer_offset_ + text_end;
      region.text_ends = true;
      return true;
    }
  }
}

}  // namespace varno1
