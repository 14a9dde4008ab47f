// The text a check reads, as the tool would: a disk file's text ends at its first 0x1A; a pipe
// or a device is read as it comes, 0x1A and all. Each reader opens the file anew, so that
// several threads read it at once, each at its own place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/piece_reading.h"

namespace varno1::kit {

struct TextFileInfo {
  bool disk_file = false;
  uint64_t size = 0;  // a disk file's size; 0 for a stream
};

// What the file is, or a sentence for standard error why it cannot be read.
std::optional<TextFileInfo> ProbeTextFile(const std::string& path, std::string& error);

// The file's bytes from `offset` on, in blocks, up to `limit` bytes. Stops at the first 0x1A
// of a disk file, which `end_mark()` then reports.
class TextReader {
 public:
  static constexpr size_t kBlockSize = 1 << 20;

  TextReader(const std::string& path, const TextFileInfo& info, uint64_t offset,
             uint64_t limit = UINT64_MAX);
  // The next block, followed by kPieceSlack bytes that may be read; empty at the end of the
  // text. A read that fails sets `failed()`.
  std::string_view NextBlock();
  bool failed() const { return failed_; }
  bool end_mark() const { return end_mark_; }
  uint64_t position() const { return position_; }  // the file offset after the last block

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  bool disk_file_;
  uint64_t position_;
  uint64_t left_;
  bool failed_ = false;
  bool end_mark_ = false;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace varno1::kit
