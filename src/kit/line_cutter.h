// The tool's lines of a text handed over in blocks: a line ends at a CR, a LF right after that
// CR goes with it, a CR right after a LF of the same line is content, NUL bytes are dropped.
// A line's content reaches the sink whole when it is at most kMaxLineLength + 1 bytes (enough
// to tell a line too long), and in pieces of that size when it is longer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace varno1::kit {

enum class LineEnd : uint8_t { kCrLf, kCr, kNone };

struct LineFacts {
  size_t length = 0;      // content bytes, NULs dropped
  LineEnd end = LineEnd::kNone;
  size_t content_lfs = 0;  // LF bytes inside the line: line ends to a reader, content to the tool
  size_t nuls = 0;
  bool whole = true;       // the content came in one piece
};

class LineSink {
 public:
  virtual void Piece(std::string_view content) = 0;
  virtual void EndLine(const LineFacts& facts) = 0;

 protected:
  ~LineSink() = default;
};

class LineCutter {
 public:
  explicit LineCutter(LineSink& sink);
  void Feed(std::string_view block);
  // The text has ended: a last line without a line end is handed over now.
  void Finish();
  // The bytes taken so far, line ends and NULs included.
  uint64_t taken() const { return taken_; }
  // True when the bytes taken end with a complete line (and its LF, once known).
  bool AtLineStart() const { return !in_line_ && !pending_cr_; }

 private:
  void Append(const char* bytes, size_t size);
  void Flush();
  void End(LineEnd end);

  LineSink& sink_;
  std::unique_ptr<char[]> held_;
  size_t held_size_ = 0;
  LineFacts facts_;
  bool in_line_ = false;
  bool pending_cr_ = false;
  char last_taken_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace varno1::kit
