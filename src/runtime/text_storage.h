// Byte strings and the text storage that holds them.
//
// A byte string is at most 32,767 bytes; growing one past that ends the run with error 5.
// The text storage has a fixed budget; a string that does not fit ends the run with error 14.
// The default budget holds the longest line that can be read (32,766 bytes) and, with it, the
// padded copy of the longest line that can be scanned (32,695 + 72 bytes).
#pragma once

#include <cstddef>
#include <string>

#include "runtime/run_end.h"
#include "text/line_ends.h"

namespace varno1 {

using ByteString = std::string;

inline constexpr size_t kDefaultTextStorage = 96 * 1024;

class TextStorage {
 public:
  explicit TextStorage(RunEnd& end, size_t budget = kDefaultTextStorage)
      : end_(end), budget_(budget) {}

  // Ends the run with error 5 when a string would grow past the byte-string limit.
  void CheckLength(size_t length) const;
  // Ends the run with error 14 when strings of `bytes` in all cannot be held at once.
  void Require(size_t bytes) const;
  // Ends the run with error 14: the system had no memory for a string or a buffer.
  [[noreturn]] void RaiseOutOfSpace() const;
  size_t budget() const { return budget_; }

 private:
  RunEnd& end_;
  size_t budget_;
};

}  // namespace varno1
