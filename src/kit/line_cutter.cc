#include "kit/line_cutter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "kit/byte_lanes.h"
#include "text/line_ends.h"

namespace varno1::kit {
namespace {

constexpr size_t kHeld = kMaxLineLength + 1;

// The first CR, NUL or LF in [p, end), or `end`: sixteen bytes at a time, the three looked
// for in one reading.
const char* FindSpecial(const char* p, const char* end) {
  const ByteLanes zero = {};
  for (; end - p >= static_cast<ptrdiff_t>(kLanes); p += kLanes) {
    ByteLanes v = LoadLanes(reinterpret_cast<const unsigned char*>(p));
    ByteLanes special = Lanes(v == zero + kCr) | Lanes(v == zero + kLf) | Lanes(v == zero);
    if (std::optional<size_t> first = FirstSetLane(special)) return p + *first;
  }
  for (; p != end; ++p) {
    if (*p == kCr || *p == kLf || *p == '\0') return p;
  }
  return end;
}

}  // namespace

LineCutter::LineCutter(LineSink& sink) : sink_(sink), held_(new char[kHeld]) {}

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
    char c = *p++;
    if (c == '\0') {
      ++facts_.nuls;
      last_taken_ = 0;
    } else if (c == kLf) {
      ++facts_.content_lfs;
      Append(&c, 1);
      last_taken_ = c;
    } else if (CrIsLineContent(last_taken_)) {
      Append(&c, 1);
      last_taken_ = c;
    } else {
      pending_cr_ = true;
    }
  }
}

void LineCutter::Finish() {
  if (pending_cr_) {
    pending_cr_ = false;
    End(LineEnd::kCr);
  } else if (in_line_) {
    End(LineEnd::kNone);
  }
}

void LineCutter::Append(const char* bytes, size_t size) {
  facts_.length += size;
  while (size != 0) {
    size_t room = kHeld - held_size_;
    if (room == 0) {
      Flush();
      facts_.whole = false;
      continue;
    }
    size_t take = std::min(room, size);
    std::memcpy(held_.get() + held_size_, bytes, take);
    held_size_ += take;
    bytes += take;
    size -= take;
  }
}

void LineCutter::Flush() {
  sink_.Piece(std::string_view(held_.get(), held_size_));
  held_size_ = 0;
}

void LineCutter::End(LineEnd end) {
  if (held_size_ != 0 || facts_.whole) Flush();
  facts_.end = end;
  sink_.EndLine(facts_);
  facts_ = LineFacts{};
  in_line_ = false;
  last_taken_ = 0;
}

}  // namespace varno1::kit
