#include "kit/line_cutter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "kit/byte_lanes.h"
#include "text/line_ends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varno1::kit {
namespace {

constexpr size_t kHeld = kMaxLineLength + 1;

// The lanes of the sixteen bytes at p that hold a CR, a LF or a NUL.
ByteLanes SpecialLanes(const char* p) {
  const ByteLanes zero = {};
  ByteLanes v = LoadLanes(reinterpret_cast<const unsigned char*>(p));
  return Lanes(v == zero + kCr) | Lanes(v == zero + kLf) | Lanes(v == zero);
}

// The first CR, NUL or LF in [p, end), or `end`: the three looked for in one reading, sixty-four
// bytes at a time where the processor gathers a mask of them at once, then sixteen.
const char* FindSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
  auto bits = [](const char* at) {
    __m128i lanes = reinterpret_cast<__m128i>(SpecialLanes(at));
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(lanes)));
  };
  for (; end - p >= static_cast<ptrdiff_t>(4 * kLanes); p += 4 * kLanes) {
    uint64_t special =
        bits(p) | bits(p + kLanes) << 16 | bits(p + 2 * kLanes) << 32 | bits(p + 3 * kLanes) << 48;
    if (special != 0) return p + __builtin_ctzll(special);
  }
#endif
  for (; end - p >= static_cast<ptrdiff_t>(kLanes); p += kLanes) {
    if (std::optional<size_t> first = FirstSetLane(SpecialLanes(p))) return p + *first;
  }
  for (; p != end; ++p) {
    if (*p == kCr || *p == kLf || *p == '\0') return p;
  }
  return end;
}

}  // namespace

LineCutter::LineCutter(LineSink& sink) : sink_(sink), held_(new char[kHeld + kPieceSlack]()), piece_(held_.get()) {}

void LineCutter::Feed(std::string_view block) {
  taken_ += block.size();
  const char* p = block.data();
  const char* end = p + block.size();
  while (p != end) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (*p == kLf) {
        ++p;
        End(LineEnd::kCrLf);
        continue;
      }
      End(LineEnd::kCr);
    }
    in_line_ = true;
    const char* stop = FindSpecial(p, end);
    if (stop != p) {
      Append(p, static_cast<size_t>(stop - p));
      last_taken_ = stop[-1];
      p = stop;
      continue;
    }
    const char* at = p++;
    if (*at == '\0') {
      ++facts_.nuls;
      last_taken_ = 0;
    } else if (*at == kLf) {
      ++facts_.content_lfs;
      Append(at, 1);
      last_taken_ = *at;
    } else if (CrIsLineContent(last_taken_)) {
      Append(at, 1);
      last_taken_ = *at;
    } else {
      pending_cr_ = true;
    }
  }
  sink_.EndBlock();
  Hold();  // the block's bytes are gone after this call
}

void LineCutter::Finish() {
  if (pending_cr_) {
    pending_cr_ = false;
    End(LineEnd::kCr);
  } else if (in_line_) {
    End(LineEnd::kNone);
  }
  sink_.EndBlock();
}

void LineCutter::Append(const char* bytes, size_t size) {
  facts_.length += size;
  while (size != 0) {
    size_t room = kHeld - piece_size_;
    if (room == 0) {
      Flush(false);
      facts_.whole = false;
      continue;
    }
    size_t take = std::min(room, size);
    if (piece_size_ == 0) {
      piece_ = bytes;
    } else if (piece_ + piece_size_ != bytes) {
      Hold();  // a NUL left out: the piece is no longer one stretch of the block
    }
    if (piece_ == held_.get()) std::memcpy(held_.get() + piece_size_, bytes, take);
    piece_size_ += take;
    bytes += take;
    size -= take;
  }
}

void LineCutter::Hold() {
  if (piece_ != held_.get() && piece_size_ != 0) std::memmove(held_.get(), piece_, piece_size_);
  piece_ = held_.get();
}

void LineCutter::Flush(bool ends_line) {
  sink_.Piece(std::string_view(piece_, piece_size_), ends_line, piece_ != held_.get());
  piece_ = held_.get();
  piece_size_ = 0;
}

void LineCutter::End(LineEnd end) {
  if (piece_size_ != 0 || facts_.whole) Flush(true);
  facts_.end = end;
  sink_.EndLine(facts_);
  facts_ = LineFacts{};
  in_line_ = false;
  last_taken_ = 0;
}

}  // namespace varno1::kit
