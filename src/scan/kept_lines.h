// Context lines kept in memory by a scan that runs apart from the output, in the layout the
// output gets them, to be written from there later, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "scan/scan_engine.h"

namespace varno1 {

// The context lines of a scan counted, not kept.
class CountedLines final : public ScanOutput {
 public:
  CountedLines() : ScanOutput(&cursor_) { cursor_.count_only = true; }
  void WriteContextLine(std::string_view, std::string_view) override { ++cursor_.counted; }
  size_t counted() const { return cursor_.counted; }
  void Reset() { cursor_.counted = 0; }

 private:
  AssemblyCursor cursor_;
};

// Memory of its own for context lines, lent to a KeptLines.
class KeptBuffer {
 public:
  explicit KeptBuffer(size_t capacity);

 private:
  friend class KeptLines;
  size_t capacity_;
  size_t line_capacity_;
  std::unique_ptr<char[]> bytes_;
  std::unique_ptr<uint8_t[]> windows_;
};

// Context lines of one text, as an AssemblyCursor lays them out, with the number of lines at
// their start that carry a stand-in for the tag.
struct KeptPart {
  char* bytes = nullptr;
  size_t size = 0;
  uint8_t* windows = nullptr;  // for each line, its note (see context_line.h)
  size_t lines = 0;
  size_t stand_ins = 0;

  std::string_view text() const { return {bytes, size}; }
  std::span<const uint8_t> window_sizes() const { return {windows, lines}; }
  // Puts `tag` in place of the stand-in.
  void FillStandInTags(const TagState& tag);
};

// Context lines assembled in kept buffers lent to them, text after text: each text's lines
// begin where those of the text before end, in the same buffer while they fit. A text without
// context lines never takes a buffer. A scan that starts with a tag it does not know yet
// writes a stand-in; the lines before its first marker line carry it.
class KeptLines final : public ScanOutput {
 public:
  // Called when the next context line does not fit in the buffer in use, or there is none:
  // takes that buffer away, when there is one, and returns the buffer to go on in, or nullptr
  // to give the text up, whose lines are dropped from there on.
  using WhenFull = std::function<KeptBuffer*(KeptLines&)>;

  explicit KeptLines(WhenFull when_full);
  void WriteContextLine(std::string_view window, std::string_view tag) override;
  void MarkerLine() override;

  // A new text, whose lines `stand_ins` tells whether they carry the stand-in: no marker line
  // met yet, nothing dropped.
  void Start(bool stand_ins);
  bool has_buffer() const { return buffer_ != nullptr; }
  // The text's lines in the buffer in use.
  KeptPart part() const;
  bool marker_met() const { return marker_met_; }

 private:
  char* base() const { return buffer_ != nullptr ? buffer_->bytes_.get() : nullptr; }
  uint8_t* windows_base() const { return buffer_ != nullptr ? buffer_->windows_.get() : nullptr; }
  // Goes on in `buffer`, or in none.
  void Use(KeptBuffer* buffer);
  void StartPart();

  AssemblyCursor cursor_;  // the part of `buffer_` not yet taken
  KeptBuffer* buffer_ = nullptr;
  char* part_bytes_ = nullptr;      // where the text's lines in the buffer begin
  uint8_t* part_windows_ = nullptr;
  WhenFull when_full_;
  bool stand_ins_ = false;
  bool marker_met_ = false;
  bool given_up_ = false;
  size_t before_marker_ = 0;  // the part's lines before the first marker line, once met
};

}  // namespace varno1
