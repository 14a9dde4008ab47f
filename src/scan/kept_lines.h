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
  CountedLines() : ScanOutput(&room_) { room_.count_only = true; }
  void WriteContextLine(std::string_view, std::string_view) override { ++room_.counted; }
  size_t counted() const { return room_.counted; }
  void Reset() { room_.counted = 0; }

 private:
  ContextRoom room_;
};

// Memory for the context lines of one text at a time, lent to a KeptLines.
class KeptRoom {
 public:
  explicit KeptRoom(size_t capacity);

 private:
  friend class KeptLines;
  size_t capacity_;
  size_t line_capacity_;
  std::unique_ptr<char[]> bytes_;
  std::unique_ptr<uint8_t[]> windows_;
};

// Context lines assembled in a room lent to them. A text starts without one, so that a text
// without context lines never holds memory for them. A scan that starts with a tag it does not
// know yet writes a stand-in; the lines before its first marker line carry it.
class KeptLines final : public ScanOutput {
 public:
  // Called when the next context line does not fit: without a room, it lends one with Use,
  // or returns false to give the text up, whose lines are dropped from there on; otherwise it
  // takes the lines away, calls Clear and returns true.
  using WhenFull = std::function<bool(KeptLines&)>;

  explicit KeptLines(WhenFull when_full);
  void WriteContextLine(std::string_view window, std::string_view tag) override;
  void MarkerLine() override;

  // A new text: no marker line met yet, no room, nothing dropped.
  void Start();
  // Keeps the text's lines in `room` from here on; it must be empty of them.
  void Use(KeptRoom& room);
  bool has_room() const { return room_ != nullptr; }
  void Clear();
  std::string_view bytes() const {
    return {base(), static_cast<size_t>(context_.next - base())};
  }
  // For each context line, the size of its window, with kTagFollows when a tag follows it.
  std::span<const uint8_t> windows() const {
    uint8_t* first = room_ != nullptr ? room_->windows_.get() : nullptr;
    return {first, static_cast<size_t>(context_.window_sizes - first)};
  }
  bool marker_met() const { return marker_met_; }
  // Puts `tag` in place of the stand-in in the lines before the text's first marker line.
  void FillStandInTags(const TagState& tag);

 private:
  char* base() const { return room_ != nullptr ? room_->bytes_.get() : nullptr; }

  ContextRoom context_;  // the part of `room_` not yet taken
  KeptRoom* room_ = nullptr;
  WhenFull when_full_;
  bool marker_met_ = false;
  bool given_up_ = false;
  size_t before_marker_ = 0;
};

}  // namespace varno1
