// What a check finds in a run of whole lines of a text: line ends, lengths, marker lines, the
// bytes invalid in each encoding, the lines a single-byte character shifts, and, with a key,
// how its occurrences fare. Line numbers count from 1 at the run's first line; runs of one
// text are surveyed apart and joined in order.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/character_table.h"
#include "kit/double_byte_reading.h"
#include "kit/line_cutter.h"
#include "kit/piece_reading.h"
#include "scan/padded_line.h"

namespace varno1::kit {

// How many lines, and the first few of them.
struct LineList {
  static constexpr size_t kShown = 5;
  uint64_t count = 0;
  std::vector<uint64_t> first;

  void Add(uint64_t line, uint64_t times = 1) {
    if (times == 0) return;
    count += times;
    if (first.size() < kShown && (first.empty() || first.back() != line)) first.push_back(line);
  }
  void Join(const LineList& later, uint64_t lines_before);
};

struct MarkerLine {
  uint64_t line;
  std::string tag;  // the four bytes the tool takes
};

struct LongLine {
  uint64_t line;
  size_t length;
};

// The occurrences of the key in the lines the tool scans.
struct KeyFindings {
  LineList written;        // context lines the scan rule writes
  LineList not_character;  // of those, the ones whose bytes do not start a character
  LineList skipped;        // characters equal to the key for which nothing is written
  uint64_t characters = 0;

  void Join(const KeyFindings& later, uint64_t lines_before);
};

enum EncodingIndex { kGbkIndex, kBig5Index, kUtf8Index, kEncodings };

struct SurveyFindings {
  uint64_t lines = 0;
  LineList cr_lf, cr_only, lf_only;  // lf_only: lines holding a LF that ends nothing to the tool
  uint64_t lfs = 0;
  uint64_t nuls = 0;
  size_t longest = 0;
  std::optional<LongLine> too_long;  // the first line longer than the tool scans
  LineList markers;
  std::vector<MarkerLine> first_markers;
  std::array<LineList, kEncodings> invalid_lines;  // lines with bytes invalid in the encoding
  std::array<uint64_t, kEncodings> invalid = {};   // invalid bytes (UTF-8: bytes in no sequence)
  LineList shifted;
  KeyFindings key;         // in every line
  KeyFindings key_scanned;  // in the lines before the first line too long

  // The findings of the next run of lines after these.
  void Join(const SurveyFindings& later);
};

// The survey of one run of lines, handed over by a LineCutter. `key`: empty for none.
class TextSurvey final : public LineSink {
 public:
  TextSurvey(host::DoubleByteEncoding encoding, std::string key);
  void Piece(std::string_view content, bool ends_line, bool in_block) override;
  void EndLine(const LineFacts& facts) override;
  void EndBlock() override;
  // The findings, once the last line has ended.
  SurveyFindings TakeFindings();

 private:
  struct DoubleByteLine {
    size_t invalid = 0;
    bool shifted = false;
    int held = -1;  // a byte from 0x80 up at a piece's end, waiting for the next piece
  };

  // A whole line in its block, waiting to be read with the lines after it.
  struct WaitingLine {
    LineSpan span;  // from the first waiting line's first byte
    LineFacts facts;
  };

  void ReadPieceNow(std::string_view content, bool ends_line);
  void FinishLine(const LineFacts& facts);
  // The waiting lines read at once, and each then ended in turn.
  void ReadWaitingLines();
  // Where the reading of the piece starts, once a byte held from the last piece is read.
  size_t JoinHeld(int index, std::string_view piece);
  void EndDoubleByte(int index);
  void JoinHeldUtf8(std::string_view piece);
  void SurveyKey(std::string_view line);

  int chosen_;
  PairValidity validity_[kDoubleByteReadings];
  PieceReader reader_;
  std::string key_;
  bool key_everywhere_;  // a key with a space can meet the margin: every line is searched
  SurveyFindings findings_;

  // The line under way.
  uint64_t line_ = 1;
  size_t offset_ = 0;  // content bytes before this piece
  char first_bytes_[kTagSource + kTagLength];  // of the line under way, as far as it goes
  size_t first_size_ = 0;
  std::string_view last_piece_;
  std::array<DoubleByteLine, 2> double_byte_;
  size_t utf8_covered_ = 0;
  std::string utf8_held_;  // the last bytes of a piece, whose sequences may go on
  std::unique_ptr<char[]> padded_;
  std::vector<size_t> written_;
  // Of the piece under way: the characters equal to the key.
  std::unique_ptr<size_t[]> characters_;
  const size_t* line_characters_;  // those of the line under way: characters_ or of its waiting lines
  size_t characters_found_ = 0;
  // Whole lines of the block being fed, read together when it ends or when they fill the
  // room below.
  std::string_view whole_line_;  // the line just handed over in its block, until it ends
  const char* waiting_from_ = nullptr;
  std::vector<WaitingLine> waiting_;
  std::vector<LineSpan> waiting_spans_;
  std::vector<LineRead> waiting_reads_;
  std::unique_ptr<size_t[]> waiting_characters_;
  bool key_seen_ = false;  // in the piece under way, for a key of two bytes
};

}  // namespace varno1::kit
