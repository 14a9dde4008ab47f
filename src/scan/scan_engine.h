// The block scanner: finds the context lines of a text handed over in blocks of any size, with
// the same lines, tags, windows and line failures as reading it line by line and scanning each
// padded line. One pass over each block finds line ends, dropped NUL bytes and key candidates
// together; line start and alignment are looked at only at a candidate, and a line is copied
// only when it is carried across blocks, holds a NUL or has more occurrences than fit the
// list of one line. Memory is fixed when the engine is made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scan/chunk_masks.h"
#include "scan/line_limits.h"
#include "scan/padded_line.h"

namespace varno1 {

// Where the engine's results go.
class ScanOutput {
 public:
  // A line longer than `LineLimits::scanned`, once it is complete or, beyond
  // `LineLimits::read`, as soon as that is known: ends the run with the error that reading
  // and padding it would give. The engine relies on it not returning for such a line.
  virtual void RejectLine(size_t length) = 0;
  // One context line: the window, then the tag (empty before the first marker line).
  virtual void WriteContextLine(std::string_view window, std::string_view tag) = 0;

  // Counts what was assembled in the room as written; due before anything that may end the run.
  virtual void Commit() {}
  // A marker line has just set the tag, before its own context lines.
  virtual void MarkerLine() {}

  // Where context lines may be assembled in place, with their line ends: the engine writes
  // from `room` on while a whole context line fits before `room_end`, and moves `room` past it.
  // Empty unless the output offers it.
  char* room = nullptr;
  char* room_end = nullptr;
  // When set, the engine notes here, for each context line it assembles in the room, the size
  // of its window, with kTagFollows when a tag follows it, and moves the pointer on.
  uint8_t* window_sizes = nullptr;
  static constexpr uint8_t kTagFollows = 0x80;
  // Only how many context lines there are is wanted: they are counted in `counted` and not
  // assembled (those of a line scanned the literal way still come to WriteContextLine).
  bool counting = false;
  size_t counted = 0;

 protected:
  ~ScanOutput() = default;
};

// The tag as a text so far left it: unset before the first marker line.
struct TagState {
  bool set = false;
  std::array<char, kTagLength> bytes{};
};

class ScanEngine {
 public:
  ScanEngine(std::string_view key, LineLimits limits, ScanOutput& output);
  ScanEngine(const ScanEngine&) = delete;
  ScanEngine& operator=(const ScanEngine&) = delete;

  // The next bytes of the text, in order; lines may run across blocks.
  void Feed(std::string_view block);
  // The text has ended: a last line without a line end is scanned now.
  void Finish();
  // True while bytes of an unfinished line are held (the next read belongs to that line).
  bool InsideLine() const { return in_line_; }

  // Starts over at a line start of a text taken up in the middle, with the tag that the
  // lines before it left.
  void Restart(const TagState& tag);
  // The same, with the results going to `output` from here on: one engine's memory serves
  // several outputs in turn.
  void Restart(const TagState& tag, ScanOutput& output);
  TagState tag_state() const { return {tagged_, tag_}; }

 private:
  static constexpr size_t kMaxHitsPerLine = 4096;
  struct LineState;

  template <KeyMode mode>
  const char* ScanRegion(const char* begin, const char* end);
  template <KeyMode mode>
  void TakeChunk(LineState& line, const char* p, const ChunkMasks& masks, const char* end);
  template <KeyMode mode>
  void TakeByte(LineState& line, const char* p, const char* end);
  template <KeyMode mode>
  void EndLine(LineState& line, const char* cr);
  template <KeyMode mode>
  void TakeCandidate(LineState& line, const char* p, const char* end);
  void FinishLine(LineState line, const char* line_end);
  void WriteHit(const char* line, size_t length, size_t offset);
  void AssembleWindow(char* out, const char* line, size_t length, size_t offset, size_t size);
  const char* CarryLine(const char* p, const char* end);
  void TakeContent(const char* bytes, size_t size);
  void CompleteCarriedLine();
  void ScanLine(std::string_view line);
  void SetTagFrom(std::string_view line);
  std::string_view Tag() const { return tagged_ ? std::string_view(tag_.data(), kTagLength) : ""; }
  size_t WindowWidth() const { return tagged_ ? kTaggedWindowLength : kWindowLength; }

  std::string key_;
  KeyMode mode_;
  ClassifyChunks classify_;
  LineLimits limits_;
  ScanOutput* output_;

  std::array<char, kTagLength> tag_{};
  bool tagged_ = false;

  // The line being carried across blocks, NUL bytes dropped; also the compacted copy of a
  // line that held NUL bytes. It and the padded line are made with the engine, so that a scan
  // on a thread of its own asks for no memory.
  std::unique_ptr<char[]> line_;
  size_t line_length_ = 0;
  bool in_line_ = false;
  bool pending_cr_ = false;  // the line ended with a CR; a LF right after it is consumed
  char last_taken_ = 0;      // the byte taken before this one for the line, 0 when none

  std::unique_ptr<char[]> padded_;
  std::array<uint32_t, kMaxHitsPerLine> hits_{};
  std::array<char, kWindowLength> window_{};
};

}  // namespace varno1
