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
#include "scan/context_line.h"
#include "scan/line_limits.h"
#include "scan/padded_line.h"
#include "scan/scan_status.h"

namespace varno1 {

// A cursor over the free space where an output lets the engine assemble context lines in
// place, with their line ends. The engine puts a whole context line at `next` only while one
// of the longest fits before `end`, and then, when `window_sizes` is set, puts its note there
// (see context_line.h) only while that is before `window_sizes_end`; it moves both on. A line
// that does not fit goes to WriteContextLine. A cursor that counts only takes no lines: the
// engine counts those it would write in `counted` (those of a line scanned the literal way
// still come to WriteContextLine).
struct AssemblyCursor {
  char* next = nullptr;
  char* end = nullptr;
  uint8_t* window_sizes = nullptr;
  uint8_t* window_sizes_end = nullptr;
  bool count_only = false;
  size_t counted = 0;

  static constexpr size_t kLongestLine = kLongestContextLine;
};

// Where the engine's results go.
class ScanOutput {
 public:
  // One context line: the window, then the tag (empty before the first marker line).
  virtual void WriteContextLine(std::string_view window, std::string_view tag) = 0;
  // Counts what was assembled at the cursor as written; due before anything that may end the
  // run.
  virtual void Commit() {}
  // A marker line has just set the tag, before its own context lines.
  virtual void MarkerLine() {}

  // The cursor the output offers, taken by the engine when it starts on this output; nothing
  // when it offers none.
  AssemblyCursor* cursor() const { return cursor_; }

 protected:
  explicit ScanOutput(AssemblyCursor* cursor = nullptr) : cursor_(cursor) {}
  ~ScanOutput() = default;

 private:
  AssemblyCursor* cursor_;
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

  // The next bytes of the text, in order; lines may run across blocks. A line longer than
  // `LineLimits::longest_scanned` stops the engine, once the line is complete or, beyond
  // `longest_read`, as soon as that is known, with nothing written of it or after it; each
  // call after that returns the same status.
  ScanStatus Feed(std::string_view block);
  // The text has ended: a last line without a line end is scanned now.
  ScanStatus Finish();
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

  struct LineRefused {
    size_t length;
  };

  ScanStatus FeedBytes(std::string_view block);
  template <KeyMode mode>
  const char* ScanCompleteLines(const char* begin, const char* end);
  template <KeyMode mode>
  void ScanChunk(LineState& line, const char* p, const ChunkMasks& masks, const char* end);
  template <KeyMode mode>
  void ScanByte(LineState& line, const char* p, const char* end);
  template <KeyMode mode>
  void EndLine(LineState& line, const char* cr);
  template <KeyMode mode>
  void CheckCandidate(LineState& line, const char* p, const char* end);
  void FinishLine(LineState line, const char* line_end);
  void WriteHit(const char* line, size_t length, size_t offset);
  void AssembleWindow(char* out, const char* line, size_t length, size_t offset, size_t size);
  const char* CarryLine(const char* p, const char* end);
  void CarryContent(const char* bytes, size_t size);
  void CompleteCarriedLine();
  void ScanLine(std::string_view line);
  void SetTagFrom(std::string_view line);
  [[noreturn]] static void RefuseLine(size_t length) { throw LineRefused{length}; }
  void Use(ScanOutput& output);
  std::string_view Tag() const { return tagged_ ? std::string_view(tag_.data(), kTagLength) : ""; }
  size_t WindowWidth() const { return tagged_ ? kTaggedWindowLength : kWindowLength; }

  std::string key_;
  KeyMode mode_;
  ClassifyChunks classify_;
  LineLimits limits_;
  ScanOutput* output_ = nullptr;
  AssemblyCursor* cursor_ = nullptr;  // the output's, or `no_cursor_`
  AssemblyCursor no_cursor_;
  ScanStatus status_;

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
