// The tool's lines of a text handed over in blocks: a line ends at a CR, a LF right after that
// CR goes with it, a CR right after a LF of the same line is content, NUL bytes are dropped.
// A line's content reaches the sink whole when it is at most kMaxLineLength + 1 bytes (enough
// to tell a line too long), and in pieces of that size when it is longer. A piece is handed
// over in place in the block where it lies there whole, copied otherwise; either way followed
// by kPieceSlack bytes that may be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "kit/piece_reading.h"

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
  // `ends_line`: the line's last piece; EndLine follows. A line whose length is a multiple of
  // the piece size may end after a piece that was not known to be its last. `in_block`: the
  // piece lies in the block being fed, where it stays until EndBlock; a copied piece is gone
  // once EndLine returns.
  virtual void Piece(std::string_view content, bool ends_line, bool in_block) = 0;
  virtual void EndLine(const LineFacts& facts) = 0;
  // The block's bytes are gone after this call; also called once the text has ended.
  virtual void EndBlock() = 0;

 protected:
  ~LineSink() = default;
};

class LineCutter {
 public:
  explicit LineCutter(LineSink& sink);
  // `block` is followed by kPieceSlack bytes that may be read.
  void Feed(std::string_view block);
  // The text has ended: a last line without a line end is handed over now.
  void Finish();
  // The bytes taken so far, line ends and NULs included.
  uint64_t taken() const { return taken_; }
  // True when the bytes taken end with a complete line (and its LF, once known).
  bool AtLineStart() const { return !in_line_ && !pending_cr_; }

 private:
  // `bytes` lie in the block being fed.
  void Append(const char* bytes, size_t size);
  void Hold();
  void Flush(bool ends_line);
  void End(LineEnd end);

  LineSink& sink_;
  std::unique_ptr<char[]> held_;
  const char* piece_;  // the piece under way: in the block, or in held_ once copied there
  size_t piece_size_ = 0;
  LineFacts facts_;
  bool in_line_ = false;
  bool pending_cr_ = false;
  char last_taken_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace varno1::kit
