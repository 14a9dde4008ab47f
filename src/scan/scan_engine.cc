#include "scan/scan_engine.h"

#include <algorithm>
#include <cstring>

#include "text/line_ends.h"

namespace varno1 {
namespace {

// Keys that can only match inside a line and hold no byte that ends or leaves the line are
// searched in the block pass; a key with CR or NUL, an empty key or one that ends in a space
// (it can run into the margin) is searched line by line on the padded line.
KeyMode ModeFor(std::string_view key) {
  if (key.empty() || key.back() == ' ' || key.find_first_of(std::string_view("\r\0", 2)) !=
                                              std::string_view::npos) {
    return KeyMode::kLineByLine;
  }
  return key.size() == 1 ? KeyMode::kOneByte : KeyMode::kLeadingPair;
}


// The first CR or NUL in [p, end), or `end`. Searched in windows that grow, so that finding
// one costs a few times the bytes before it, however far the other one lies.
const char* FindCrOrNul(const char* p, const char* end) {
  constexpr size_t kFirstWindow = 64;
  constexpr size_t kLargestWindow = 16384;
  for (size_t window = kFirstWindow; p != end; window = std::min(2 * window, kLargestWindow)) {
    size_t size = std::min(window, static_cast<size_t>(end - p));
    const void* cr = std::memchr(p, kCr, size);
    size_t before = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : size;
    if (const void* nul = std::memchr(p, '\0', before)) return static_cast<const char*>(nul);
    if (cr != nullptr) return static_cast<const char*>(cr);
    p += size;
  }
  return end;
}

// The first byte in [p, end) that is not NUL, or `end`: a run of them is passed a word at a time.
const char* SkipNuls(const char* p, const char* end) {
  for (uint64_t word = 0; end - p >= 8; p += 8) {
    std::memcpy(&word, p, sizeof word);
    if (word != 0) break;
  }
  while (p != end && *p == '\0') ++p;
  return p;
}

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
      classify_(ClassifierFor(mode_)),
      limits_(limits),
      line_(new char[kMaxLineLength + 1]),
      padded_(new char[kMaxScannedLine + 2 * kMargin]) {
  Use(output);
}

ScanStatus ScanEngine::Feed(std::string_view block) {
  if (!status_.ok()) return status_;
  try {
    return FeedBytes(block);
  } catch (const LineRefused& refused) {
    status_ = ScanStatus::LineTooLong(refused.length);
    return status_;
  }
}

ScanStatus ScanEngine::Finish() {
  if (!status_.ok()) return status_;
  try {
    if (in_line_) CompleteCarriedLine();
  } catch (const LineRefused& refused) {
    status_ = ScanStatus::LineTooLong(refused.length);
  }
  return status_;
}

ScanStatus ScanEngine::FeedBytes(std::string_view block) {
  const char* p = block.data();
  const char* end = p + block.size();
  if (in_line_) p = CarryLine(p, end);
  if (p == end) return status_;
  const char* rest = p;
  switch (mode_) {
    case KeyMode::kOneByte: rest = ScanCompleteLines<KeyMode::kOneByte>(p, end); break;
    case KeyMode::kLeadingPair: rest = ScanCompleteLines<KeyMode::kLeadingPair>(p, end); break;
    case KeyMode::kLineByLine: rest = ScanCompleteLines<KeyMode::kLineByLine>(p, end); break;
  }
  CarryLine(rest, end);  // cannot complete: the pass judges every line end but the last byte
  return status_;
}

// Scans the complete lines of [begin, end) and returns where the unfinished last line starts.
// The last byte is left to the carried line, so a CR found here always has a byte after it.
template <KeyMode mode>
const char* ScanEngine::ScanCompleteLines(const char* begin, const char* end) {
  if (end - begin < 2) return begin;
  constexpr size_t kBatch = 64;  // chunks classified at a time: 4 KiB, their masks in L1
  std::array<ChunkMasks, kBatch> masks;
  const char first = key_.empty() ? 0 : key_[0];
  const char second = key_.size() < 2 ? 0 : key_[1];
  LineState line{begin};
  const char* p = begin;
  while (static_cast<size_t>(end - p) > kChunk) {
    size_t chunks = std::min(kBatch, static_cast<size_t>(end - p - 1) / kChunk);
    size_t listed = classify_(begin, p, chunks, first, second, masks.data());
    for (size_t i = 0; i < listed; ++i) {
      ScanChunk<mode>(line, p + masks[i].chunk * kChunk, masks[i], end);
    }
    p += chunks * kChunk;
  }
  for (const char* last = end - 1; p < last; ++p) {
    char c = *p;
    bool candidate = false;
    if constexpr (mode == KeyMode::kOneByte) candidate = c == first;
    if constexpr (mode == KeyMode::kLeadingPair) candidate = c == first && p[1] == second;
    if (c == kCr || c == '\0' || candidate) ScanByte<mode>(line, p, end);
  }
  return line.start;
}

// The bytes of one classified chunk in order: line ends and candidates, or, when the chunk
// holds a NUL or a CR that may be content, every byte found the general way.
template <KeyMode mode>
inline void ScanEngine::ScanChunk(LineState& line, const char* p, const ChunkMasks& masks,
                                  const char* end) {
  uint64_t ends = masks.line_ends;
  uint64_t keys = masks.keys;
  if (masks.special != 0) [[unlikely]] {
    for (uint64_t all = ends | keys | masks.special; all != 0; all &= all - 1) {
      ScanByte<mode>(line, p + __builtin_ctzll(all), end);
    }
    return;
  }
  if (keys == 0) {
    // Lines that start and end inside the chunk hold no candidate and no NUL; unless one may
    // be a marker line, only the first line end and where the open line starts matter.
    uint64_t through_last = ends == 0 ? 0 : (uint64_t{2} << (63 - __builtin_clzll(ends))) - 1;
    if (mode == KeyMode::kLineByLine || (masks.markers & through_last) != 0) {
      for (; ends != 0; ends &= ends - 1) EndLine<mode>(line, p + __builtin_ctzll(ends));
      return;
    }
    if (ends == 0) return;
    EndLine<mode>(line, p + __builtin_ctzll(ends));
    // With one line end the last is the first, and the line it opens is already open: it is
    // opened again rather than tested for, a branch that prose would often mispredict.
    const char* last = p + 63 - __builtin_clzll(ends);
    line = LineState{AfterLineEnd(last)};
    return;
  }
  for (uint64_t all = ends | keys; all != 0; all &= all - 1) {
    uint64_t bit = all & (~all + 1);
    const char* q = p + __builtin_ctzll(all);
    if (ends & bit) {
      EndLine<mode>(line, q);
    } else {
      CheckCandidate<mode>(line, q, end);
    }
  }
}

// A byte found the general way: a CR, a NUL or a key candidate.
template <KeyMode mode>
inline void ScanEngine::ScanByte(LineState& line, const char* p, const char* end) {
  char c = *p;
  if (c == kCr) {
    if (p != line.start && CrIsLineContent(p[-1])) return;
    EndLine<mode>(line, p);
  } else if (c == '\0') {
    line.has_nul = true;
  } else {
    CheckCandidate<mode>(line, p, end);
  }
}

// A CR that ends the line: the line is done, the next one starts after it (and its LF).
template <KeyMode mode>
inline void ScanEngine::EndLine(LineState& line, const char* cr) {
  size_t length = static_cast<size_t>(cr - line.start);
  if (mode == KeyMode::kLineByLine || line.hits != 0 || line.has_nul ||
      length > limits_.longest_scanned) {
    FinishLine(line, cr);
  } else if (*line.start == kMarkerByte) {  // an empty line starts with its CR
    SetTagFrom(std::string_view(line.start, length));
  }
  line = LineState{AfterLineEnd(cr)};
}

// The key's first bytes at p: an occurrence when it is aligned and the rest of the key follows.
template <KeyMode mode>
inline void ScanEngine::CheckCandidate(LineState& line, const char* p, const char* end) {
  if (p < line.start || ((p - line.start) & 1) != 0) return;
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

// A line of the block pass that needs more than the marker test: its occurrences, a NUL, too
// many occurrences, a length to check, or a key searched line by line.
void ScanEngine::FinishLine(LineState line, const char* line_end) {
  size_t length = static_cast<size_t>(line_end - line.start);
  if (line.has_nul) {
    char* compacted = line_.get();
    size_t kept = 0;
    for (const char* p = line.start; p != line_end; ++p) {
      if (*p == '\0') continue;
      if (kept == limits_.longest_read) RefuseLine(kept + 1);
      compacted[kept++] = *p;
    }
    ScanLine(std::string_view(compacted, kept));
    return;
  }
  if (line.too_many_hits || mode_ == KeyMode::kLineByLine || length > limits_.longest_scanned) {
    ScanLine(std::string_view(line.start, length));
    return;
  }
  if (*line.start == kMarkerByte) SetTagFrom(std::string_view(line.start, length));
  for (size_t i = 0; i < line.hits; ++i) WriteHit(line.start, length, hits_[i]);
}

// The context line of the occurrence at `offset` (0-based, even) of a line, taken from the line
// itself and assembled at the output's cursor when it has space for it.
void ScanEngine::WriteHit(const char* line, size_t length, size_t offset) {
  AssemblyCursor& cursor = *cursor_;
  if (cursor.count_only) {
    ++cursor.counted;
    return;
  }
  size_t size = std::min(WindowWidth(), length + 2 * kMargin - offset);
  char* out = cursor.next;
  if (static_cast<size_t>(cursor.end - out) < AssemblyCursor::kLongestLine ||
      (cursor.window_sizes != nullptr && cursor.window_sizes == cursor.window_sizes_end)) {
    AssembleWindow(window_.data(), line, length, offset, size);
    output_->WriteContextLine(std::string_view(window_.data(), size), Tag());
    return;
  }
  AssembleWindow(out, line, length, offset, size);
  cursor.next = EndContextLine(out + size, Tag());
  if (cursor.window_sizes != nullptr) *cursor.window_sizes++ = ContextLineNote(size, tagged_);
}

// Writes the window of `size` bytes to `out`, which holds at least 80: spaces stand for the
// margins where it reaches past the line.
inline void ScanEngine::AssembleWindow(char* out, const char* line, size_t length, size_t offset,
                                       size_t size) {
  // Window byte j is line byte first + j.
  ptrdiff_t first = static_cast<ptrdiff_t>(offset) - static_cast<ptrdiff_t>(kMargin);
  ptrdiff_t from = std::max<ptrdiff_t>(first, 0);
  ptrdiff_t to = std::min(first + static_cast<ptrdiff_t>(size), static_cast<ptrdiff_t>(length));
  if (from == first && to == first + static_cast<ptrdiff_t>(size)) {
    if (size == kWindowLength) {
      std::memcpy(out, line + first, kWindowLength);
    } else if (size == kTaggedWindowLength) {
      std::memcpy(out, line + first, kTaggedWindowLength);
    } else {
      std::memcpy(out, line + first, size);
    }
    return;
  }
  std::memset(out, ' ', kWindowLength);
  if (to > from) std::memcpy(out + (from - first), line + from, static_cast<size_t>(to - from));
}

// Takes bytes of the carried line, the way reading a line takes them one by one, and scans
// the line once it is complete. Returns where the carried line (and the LF consumed with its
// CR) ends, or `end` when it goes on past it. Runs of bytes that are neither CR nor NUL are
// taken at once.
const char* ScanEngine::CarryLine(const char* p, const char* end) {
  while (p != end) {
    char c = *p;
    if (pending_cr_) {
      CompleteCarriedLine();
      return c == kLf ? p + 1 : p;
    }
    in_line_ = true;
    const char* stop = FindCrOrNul(p, end);
    if (stop != p) {
      CarryContent(p, static_cast<size_t>(stop - p));
      p = stop;
      continue;
    }
    if (c == '\0') {
      last_taken_ = c;
      p = SkipNuls(p, end);
      continue;
    }
    if (CrIsLineContent(last_taken_)) {
      CarryContent(p, 1);
    } else {
      pending_cr_ = true;
    }
    ++p;
  }
  return end;
}

// Line content for the carried line, with the reading limit watched at the byte that passes it.
void ScanEngine::CarryContent(const char* bytes, size_t size) {
  if (line_length_ <= limits_.longest_read && size > limits_.longest_read - line_length_) {
    RefuseLine(limits_.longest_read + 1);
  }
  if (line_length_ <= kMaxLineLength) {
    size_t kept = std::min(size, kMaxLineLength + 1 - line_length_);
    std::memcpy(line_.get() + line_length_, bytes, kept);
    line_length_ += kept;
  }
  last_taken_ = bytes[size - 1];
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
  if (line.size() > limits_.longest_scanned) {
    RefuseLine(std::min(line.size(), limits_.longest_read + 1));
  }
  if (IsMarkerLine(line)) SetTagFrom(line);
  PadLine(line, padded_.get());
  std::string_view padded(padded_.get(), line.size() + 2 * kMargin);
  ForEachWrittenOccurrence(padded, key_, [&](size_t m) {
    output_->WriteContextLine(WindowAt(padded, m, WindowWidth()), Tag());
  });
}

void ScanEngine::Use(ScanOutput& output) {
  output_ = &output;
  cursor_ = output.cursor() != nullptr ? output.cursor() : &no_cursor_;
}

void ScanEngine::Restart(const TagState& tag, ScanOutput& output) {
  Use(output);
  Restart(tag);
}

void ScanEngine::Restart(const TagState& tag) {
  status_ = ScanStatus{};
  in_line_ = pending_cr_ = false;
  last_taken_ = 0;
  line_length_ = 0;
  tagged_ = tag.set;
  tag_ = tag.bytes;
}

void ScanEngine::SetTagFrom(std::string_view line) {
  CopyTag(line, tag_.data());
  tagged_ = true;
  output_->MarkerLine();
}

}  // namespace varno1
