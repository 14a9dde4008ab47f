#include "main/scan_engine.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varno1 {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Keys that can only match inside a line and hold no byte that ends or leaves the line are
// searched in the block pass; a key with CR or NUL, an empty key or one that ends in a space
// (it can run into the margin) is searched line by line on the padded line.
ScanEngine::KeyMode ModeFor(std::string_view key) {
  if (key.empty() || key.back() == ' ' || key.find_first_of(std::string_view("\r\0", 2)) !=
                                              std::string_view::npos) {
    return ScanEngine::KeyMode::kLineByLine;
  }
  return key.size() == 1 ? ScanEngine::KeyMode::kOneByte : ScanEngine::KeyMode::kLeadingPair;
}

#if defined(__SSE2__)
// One bit per byte of the 64 at p: a CR, a NUL or the start of the key's first one or two
// bytes. Reads p[0..64] (one byte past the chunk for the second key byte).
template <ScanEngine::KeyMode mode>
inline uint64_t ChunkMask(const char* p, char first, char second) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i zero = _mm_setzero_si128();
  const __m128i k0 = _mm_set1_epi8(first);
  const __m128i k1 = _mm_set1_epi8(second);
  uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, zero));
    if constexpr (mode == ScanEngine::KeyMode::kOneByte) {
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, k0));
    } else if constexpr (mode == ScanEngine::KeyMode::kLeadingPair) {
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i + 1));
      hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(v, k0), _mm_cmpeq_epi8(next, k1)));
    }
    mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hit))) << (16 * i);
  }
  return mask;
}
#endif

}  // namespace

// The line the block pass is in: where it starts and what was seen in it so far.
struct ScanEngine::LineState {
  const char* start;
  size_t hits = 0;
  bool has_nul = false;
  bool too_many_hits = false;
};

ScanEngine::ScanEngine(std::string_view key, LineLimits limits, ScanOutput& output)
    : key_(key),
      mode_(ModeFor(key)),
      limits_(limits),
      output_(output),
      line_(new char[kMaxLineLength + 1]),
      padded_(new char[kMaxScannedLine + 2 * kMargin]) {}

void ScanEngine::Feed(std::string_view block) {
  const char* p = block.data();
  const char* end = p + block.size();
  if (in_line_) p = CarryLine(p, end);
  if (p == end) return;
  const char* rest = p;
  switch (mode_) {
    case KeyMode::kOneByte: rest = ScanRegion<KeyMode::kOneByte>(p, end); break;
    case KeyMode::kLeadingPair: rest = ScanRegion<KeyMode::kLeadingPair>(p, end); break;
    case KeyMode::kLineByLine: rest = ScanRegion<KeyMode::kLineByLine>(p, end); break;
  }
  CarryLine(rest, end);  // cannot complete: the pass judges every line end but the last byte
}

void ScanEngine::Finish() {
  if (in_line_) CompleteCarriedLine();
}

// Scans the complete lines of [begin, end) and returns where the unfinished last line starts.
// The last byte is left to the carried line, so a CR found here always has a byte after it.
template <ScanEngine::KeyMode mode>
const char* ScanEngine::ScanRegion(const char* begin, const char* end) {
  if (end - begin < 2) return begin;
  LineState line{begin};
  const char* p = begin;
#if defined(__SSE2__)
  const char first = key_.empty() ? 0 : key_[0];
  const char second = key_.size() < 2 ? 0 : key_[1];
  for (; end - p >= 65; p += 64) {
    uint64_t mask = ChunkMask<mode>(p, first, second);
    while (mask != 0) {
      TakeByte<mode>(line, p + __builtin_ctzll(mask), end);
      mask &= mask - 1;
    }
  }
#endif
  for (const char* last = end - 1; p < last; ++p) {
    char c = *p;
    bool candidate = false;
    if constexpr (mode == KeyMode::kOneByte) candidate = c == key_[0];
    if constexpr (mode == KeyMode::kLeadingPair) candidate = c == key_[0] && p[1] == key_[1];
    if (c == kCr || c == '\0' || candidate) TakeByte<mode>(line, p, end);
  }
  return line.start;
}

// A byte the pass stopped at: a CR, a NUL or a key candidate.
template <ScanEngine::KeyMode mode>
inline void ScanEngine::TakeByte(LineState& line, const char* p, const char* end) {
  char c = *p;
  if (c == kCr) {
    if (p != line.start && p[-1] == kLf) return;  // LF CR is line content
    size_t length = static_cast<size_t>(p - line.start);
    if (mode == KeyMode::kLineByLine || line.hits != 0 || line.has_nul ||
        length > limits_.scanned) {
      FinishLine(line, p);
    } else if (*line.start == kMarkerByte) {  // an empty line starts with its CR
      SetTagFrom(std::string_view(line.start, length));
    }
    line = LineState{p + 1 + (p[1] == kLf)};
  } else if (c == '\0') {
    line.has_nul = true;
  } else if (p >= line.start && ((p - line.start) & 1) == 0) {
    if constexpr (mode == KeyMode::kLeadingPair) {
      size_t size = key_.size();
      if (size > 2 && (static_cast<size_t>(end - p) < size ||
                       std::memcmp(p + 2, key_.data() + 2, size - 2) != 0)) {
        return;
      }
    }
    if (line.hits == kMaxHitsPerLine) {
      line.too_many_hits = true;
    } else {
      hits_[line.hits++] = static_cast<uint32_t>(p - line.start);
    }
  }
}

// A line of the block pass that needs more than the marker test: its occurrences, a NUL, too
// many occurrences, a length to check, or a key searched line by line.
void ScanEngine::FinishLine(const LineState& line, const char* line_end) {
  size_t length = static_cast<size_t>(line_end - line.start);
  if (line.has_nul) {
    size_t kept = 0;
    for (const char* p = line.start; p != line_end; ++p) {
      if (*p == '\0') continue;
      if (kept == limits_.read) output_.RejectLine(kept + 1);
      line_[kept++] = *p;
    }
    ScanLine(std::string_view(line_.get(), kept));
    return;
  }
  if (line.too_many_hits || mode_ == KeyMode::kLineByLine || length > limits_.scanned) {
    ScanLine(std::string_view(line.start, length));
    return;
  }
  if (*line.start == kMarkerByte) SetTagFrom(std::string_view(line.start, length));
  for (size_t i = 0; i < line.hits; ++i) WriteHit(line.start, length, hits_[i]);
}

// The context line of the occurrence at `offset` (0-based, even) of a line, taken from the line
// itself: spaces stand for the margins where the window reaches past the line.
void ScanEngine::WriteHit(const char* line, size_t length, size_t offset) {
  size_t size = std::min(WindowWidth(), length + 2 * kMargin - offset);
  // Window byte j is line byte first + j.
  ptrdiff_t first = static_cast<ptrdiff_t>(offset) - static_cast<ptrdiff_t>(kMargin);
  ptrdiff_t from = std::max<ptrdiff_t>(first, 0);
  ptrdiff_t to = std::min(first + static_cast<ptrdiff_t>(size), static_cast<ptrdiff_t>(length));
  if (from == first && to == first + static_cast<ptrdiff_t>(size)) {
    output_.WriteContextLine(std::string_view(line + first, size), Tag());
    return;
  }
  std::memset(window_.data(), ' ', size);
  if (to > from) {
    std::memcpy(window_.data() + (from - first), line + from, static_cast<size_t>(to - from));
  }
  output_.WriteContextLine(std::string_view(window_.data(), size), Tag());
}

// Takes bytes of the carried line, the way reading a line takes them one by one, and scans
// the line once it is complete. Returns where the carried line (and the LF consumed with its
// CR) ends, or `end` when it goes on past it.
const char* ScanEngine::CarryLine(const char* p, const char* end) {
  for (; p != end; ++p) {
    char c = *p;
    if (pending_cr_) {
      CompleteCarriedLine();
      return c == kLf ? p + 1 : p;
    }
    in_line_ = true;
    if (c == '\0') {
      last_taken_ = c;
    } else if (c == kCr && last_taken_ != kLf) {
      pending_cr_ = true;
    } else {
      if (line_length_ == limits_.read) output_.RejectLine(line_length_ + 1);
      if (line_length_ <= kMaxLineLength) line_[line_length_++] = c;
      last_taken_ = c;
    }
  }
  return end;
}

void ScanEngine::CompleteCarriedLine() {
  std::string_view line(line_.get(), line_length_);
  in_line_ = pending_cr_ = false;
  last_taken_ = 0;
  line_length_ = 0;
  ScanLine(line);
}

// The literal way for one line: the marker test, the padded copy and the key searched in it.
void ScanEngine::ScanLine(std::string_view line) {
  if (line.size() > limits_.scanned) {
    output_.RejectLine(std::min(line.size(), limits_.read + 1));
    if (line.size() > kMaxScannedLine) return;
  }
  if (IsMarkerLine(line)) SetTagFrom(line);
  PadLine(line, padded_.get());
  std::string_view padded(padded_.get(), line.size() + 2 * kMargin);
  ForEachWrittenOccurrence(padded, key_, [&](size_t m) {
    output_.WriteContextLine(WindowAt(padded, m, WindowWidth()), Tag());
  });
}

void ScanEngine::SetTagFrom(std::string_view line) {
  TakeTag(line, tag_.data());
  tagged_ = true;
}

}  // namespace varno1
