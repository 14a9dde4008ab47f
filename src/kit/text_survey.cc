/*
 * Gathers findings about lines from the pieces a LineCutter hands over. A whole line inside its
 * block may wait and be read together with its neighbours, while other pieces are read at once,
 * with bytes held over from one piece to the next. Both ways fill the same state of the line under
 * way, which FinishLine adds to the findings and clears. Waiting lines are finished before any
 * later line is read, since the line number is simply counted up there. Findings of separate runs
 * are joined in text order.
 */
#include "kit/text_survey.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kit/utf8.h"
#include "scan/padded_line.h"

namespace varno1::kit {
namespace {

constexpr size_t kShownMarkers = 3;
// A UTF-8 sequence has at most four bytes, so its first byte needs up to three more to be judged.
constexpr size_t kUtf8Lookahead = 3;
// The whole lines read at once, at most: their bytes from the first one's start on, and how many.
constexpr size_t kWaitingBytes = 256 << 10;
constexpr size_t kWaitingLines = 4096;

int IndexOf(host::DoubleByteEncoding encoding) {
  return encoding == host::DoubleByteEncoding::kGbk ? kGbkIndex : kBig5Index;
}

}  // namespace

void LineList::Join(const LineList& later, uint64_t lines_before) {
  count += later.count;
  for (uint64_t line : later.first) {
    if (first.size() == kShown) break;
    first.push_back(lines_before + line);
  }
}

void KeyFindings::Join(const KeyFindings& later, uint64_t lines_before) {
  written.Join(later.written, lines_before);
  not_character.Join(later.not_character, lines_before);
  skipped.Join(later.skipped, lines_before);
  characters += later.characters;
}

void SurveyFindings::Join(const SurveyFindings& later) {
  // Taken before the sum below, as every later line number is shifted by the lines that came
  // earlier.
  uint64_t before = lines;
  lines += later.lines;
  cr_lf.Join(later.cr_lf, before);
  cr_only.Join(later.cr_only, before);
  lf_only.Join(later.lf_only, before);
  lfs += later.lfs;
  nuls += later.nuls;
  longest = std::max(longest, later.longest);
  // Once a line too long has been met, key_scanned is closed and later runs add nothing to it.
  // Otherwise the later run's own key_scanned, which already stops at its first long line, is
  // added.
  if (!too_long) {
    key_scanned.Join(later.key_scanned, before);
    if (later.too_long) too_long = LongLine{before + later.too_long->line, later.too_long->length};
  }
  markers.Join(later.markers, before);
  for (const MarkerLine& marker : later.first_markers) {
    if (first_markers.size() == kShownMarkers) break;
    first_markers.push_back({before + marker.line, marker.tag});
  }
  for (int i = 0; i < kEncodings; ++i) {
    invalid_lines[i].Join(later.invalid_lines[i], before);
    invalid[i] += later.invalid[i];
  }
  shifted.Join(later.shifted, before);
  key.Join(later.key, before);
}

static_assert(kGbkIndex == 0 && kBig5Index == 1, "the order of the piece's readings");

// Members are initialised in the order the class declares them: chosen_ and validity_ must precede
// reader_, and reader_ must precede key_, which moves the string whose bytes the reader is given.
TextSurvey::TextSurvey(host::DoubleByteEncoding encoding, std::string key)
    : chosen_(IndexOf(encoding)),
      validity_{PairValidity(host::DoubleByteTable(host::DoubleByteEncoding::kGbk)),
                PairValidity(host::DoubleByteTable(host::DoubleByteEncoding::kBig5))},
      reader_(MakePieceReader(validity_, chosen_,
                              key.size() == 2 ? reinterpret_cast<const unsigned char*>(key.data()) : nullptr)),
      key_(std::move(key)),
      key_everywhere_(key_.find(' ') != std::string::npos),
      padded_(new char[kMaxScannedLine + 2 * kMargin]),
      characters_(new size_t[kMaxLineLength / 2 + 2]),
      line_characters_(characters_.get()) {
  // Without this array no line is made to wait, and Piece reads everything at once.
  if (reader_.lines_read_together) waiting_characters_.reset(new size_t[kWaitingBytes / 2 + 1]);
}

void TextSurvey::Piece(std::string_view content, bool ends_line, bool in_block) {
  // Offset 0 with ends_line means the piece is the whole line. An empty line cannot be set aside,
  // because an empty whole_line_ stands for none.
  if (in_block && ends_line && offset_ == 0 && !content.empty() && waiting_characters_) {
    whole_line_ = content;  // EndLine tells whether it can wait
    return;
  }
  ReadWaitingLines();
  ReadPieceNow(content, ends_line);
}

void TextSurvey::EndLine(const LineFacts& facts) {
  if (!whole_line_.empty()) {
    std::string_view line = whole_line_;
    whole_line_ = {};
    // A line without a line end may be followed by anything.
    if (facts.end != LineEnd::kNone) {
      // Measured from the first waiting line's start to this line's end. When that exceeds the
      // room, the earlier lines are read and this one starts a new group.
      if (!waiting_.empty() && static_cast<size_t>(line.data() + line.size() - waiting_from_) > kWaitingBytes) {
        ReadWaitingLines();
      }
      if (waiting_.empty()) waiting_from_ = line.data();
      waiting_.push_back({{static_cast<size_t>(line.data() - waiting_from_), line.size()}, facts});
      if (waiting_.size() == kWaitingLines) ReadWaitingLines();
      return;
    }
    ReadWaitingLines();
    ReadPieceNow(line, true);
  }
  FinishLine(facts);
}

// Waiting lines are views into the block, and TextReader fills the same buffer again for the next
// one, so none may wait beyond this call.
void TextSurvey::EndBlock() { ReadWaitingLines(); }

void TextSurvey::ReadWaitingLines() {
  if (waiting_.empty()) return;
  size_t count = waiting_.size();
  waiting_spans_.resize(count);
  waiting_reads_.resize(count);
  for (size_t i = 0; i < count; ++i) waiting_spans_[i] = waiting_[i].span;
  ReadLines(reader_, reinterpret_cast<const unsigned char*>(waiting_from_), waiting_spans_.data(), count,
            waiting_reads_.data(), waiting_characters_.get());
  // The positions of all the lines lie end to end in one array: with 2, 0 and 3 characters found,
  // the lines' lists start at 0, 2 and 2.
  const size_t* characters = waiting_characters_.get();
  for (size_t i = 0; i < count; ++i) {
    const LineRead& read = waiting_reads_[i];
    std::string_view line(waiting_from_ + waiting_spans_[i].start, waiting_spans_[i].size);
    // From here to FinishLine the state is set as ReadPieceNow would leave it. Plain assignment is
    // enough, since each line was read in one go and holds no byte over.
    first_size_ = std::min(line.size(), sizeof first_bytes_);
    std::memcpy(first_bytes_, line.data(), first_size_);
    for (int index : {kGbkIndex, kBig5Index}) double_byte_[index].invalid = read.invalid[index];
    double_byte_[chosen_].shifted = read.shifted;
    utf8_covered_ = read.utf8_covered;
    last_piece_ = line;
    key_seen_ = read.key_seen;
    line_characters_ = characters;
    characters_found_ = read.characters;
    characters += read.characters;
    FinishLine(waiting_[i].facts);
  }
  // Lines read piece by piece put their characters in characters_, so the pointer must go back
  // there.
  line_characters_ = characters_.get();
  waiting_.clear();
}

void TextSurvey::ReadPieceNow(std::string_view content, bool ends_line) {
  if (offset_ == 0) {
    first_size_ = std::min(content.size(), sizeof first_bytes_);
    std::memcpy(first_bytes_, content.data(), first_size_);
  }
  PieceBytes piece{reinterpret_cast<const unsigned char*>(content.data()), content.size(), {}, offset_, 0};
  // The start is 1 when the piece's first byte completed a pair with the held byte, else 0.
  for (int index : {kGbkIndex, kBig5Index}) piece.start[index] = JoinHeld(index, content);
  if (!utf8_held_.empty()) JoinHeldUtf8(content);
  // The last bytes of a piece that may go on are read with the next piece.
  if (ends_line) {
    piece.utf8_count = content.size();
  } else {
    // Of a 100-byte piece that may go on, sequences starting in the first 97 bytes are judged now
    // and the last 3 bytes are held. A piece of 3 bytes or fewer is held whole.
    piece.utf8_count = content.size() > kUtf8Lookahead ? content.size() - kUtf8Lookahead : 0;
  }
  PieceRead read = ReadPiece(reader_, piece, characters_.get());
  for (int index : {kGbkIndex, kBig5Index}) {
    DoubleByteLine& line = double_byte_[index];
    const DoubleByteRead& reading = read.double_byte[index];
    line.invalid += reading.invalid;
    line.shifted |= reading.shifted;
    // Also set at the end of a line, where EndDoubleByte counts the byte as invalid.
    if (reading.stop < content.size()) line.held = static_cast<unsigned char>(content[reading.stop]);
  }
  utf8_covered_ += read.utf8_covered;
  if (piece.utf8_count < content.size()) utf8_held_.assign(content.substr(piece.utf8_count));
  // These two describe this piece alone and are not summed, which suffices because SurveyKey runs
  // only on lines that came whole.
  characters_found_ = read.characters;
  key_seen_ = read.key_seen;
  offset_ += content.size();
  last_piece_ = content;
}

void TextSurvey::FinishLine(const LineFacts& facts) {
  switch (facts.end) {
    case LineEnd::kCrLf: findings_.cr_lf.Add(line_); break;
    case LineEnd::kCr: findings_.cr_only.Add(line_); break;
    case LineEnd::kNone: break;
  }
  if (facts.content_lfs != 0) findings_.lf_only.Add(line_);
  findings_.lfs += facts.content_lfs;
  findings_.nuls += facts.nuls;
  findings_.longest = std::max(findings_.longest, facts.length);
  if (facts.length > kMaxScannedLine && !findings_.too_long) {
    findings_.too_long = LongLine{line_, facts.length};
    // Freezes the key's findings as they stand before this line; later lines still add to key.
    findings_.key_scanned = findings_.key;
  }
  std::string_view first_bytes(first_bytes_, first_size_);
  if (IsMarkerLine(first_bytes)) {
    findings_.markers.Add(line_);
    if (findings_.first_markers.size() < kShownMarkers) {
      std::string tag(kTagLength, ' ');
      CopyTag(first_bytes, tag.data());
      findings_.first_markers.push_back({line_, tag});
    }
  }
  EndDoubleByte(kGbkIndex);
  EndDoubleByte(kBig5Index);
  if (!utf8_held_.empty()) {
    // Nothing follows the held bytes within the line, so a sequence cut off here cannot be
    // completed.
    utf8_covered_ += Utf8CoveredBytes(reinterpret_cast<const unsigned char*>(utf8_held_.data()),
                                      utf8_held_.size(), utf8_held_.size());
  }
  // Whatever no sequence covered is invalid: a length of 10 with 8 bytes covered leaves 2.
  if (size_t invalid = facts.length - utf8_covered_; invalid != 0) {
    findings_.invalid[kUtf8Index] += invalid;
    findings_.invalid_lines[kUtf8Index].Add(line_);
  }
  // The length limit also keeps the line within padded_, which has room for kMaxScannedLine bytes
  // and both margins.
  if (!key_.empty() && facts.whole && facts.length <= kMaxScannedLine) SurveyKey(last_piece_);

  ++findings_.lines;
  ++line_;
  // Offset 0 is what tells Piece and ReadPieceNow that a new line begins.
  offset_ = 0;
  first_size_ = 0;
  utf8_covered_ = 0;
  utf8_held_.clear();
  last_piece_ = {};
  characters_found_ = 0;
}

SurveyFindings TextSurvey::TakeFindings() {
  // With no line too long, every line counts as scanned.
  if (!findings_.too_long) findings_.key_scanned = findings_.key;
  return std::move(findings_);
}

size_t TextSurvey::JoinHeld(int index, std::string_view piece) {
  DoubleByteLine& line = double_byte_[index];
  // An empty piece decides nothing, so a held byte goes on waiting.
  if (line.held < 0 || piece.empty()) return 0;
  size_t at = 0;
  if (validity_[index].Valid(static_cast<unsigned>(line.held), static_cast<unsigned char>(piece[0]))) {
    // The held byte sits at offset_ - 1 in the line. With 6 bytes before this piece the pair
    // starts at 5, an odd offset, so the line is shifted.
    line.shifted |= index == chosen_ && ((offset_ - 1) & 1) != 0;
    at = 1;
  } else {
    // The held byte alone is invalid; this piece is then read from its own first byte.
    ++line.invalid;
  }
  line.held = -1;
  return at;
}

void TextSurvey::EndDoubleByte(int index) {
  DoubleByteLine& line = double_byte_[index];
  if (line.held >= 0) ++line.invalid;
  if (line.invalid != 0) {
    findings_.invalid[index] += line.invalid;
    findings_.invalid_lines[index].Add(line_);
  }
  if (line.shifted) findings_.shifted.Add(line_);
  line = DoubleByteLine{};
}

void TextSurvey::JoinHeldUtf8(std::string_view piece) {
  std::string joined = utf8_held_;
  // With 61 62 E4 held and B8 AD 63 next, the sequences starting in the 3 held bytes cover 5
  // bytes, two of them in this piece.
  joined.append(piece.substr(0, kUtf8Lookahead));
  utf8_covered_ += Utf8CoveredBytes(reinterpret_cast<const unsigned char*>(joined.data()),
                                    utf8_held_.size(), joined.size());
  // A sequence begun in the held bytes covers bytes of this piece: none of those starts one.
  utf8_held_.clear();
}

// The written occurrences by the scan's literal rule, against the characters equal to the key
// when the line is read in the chosen encoding.
void TextSurvey::SurveyKey(std::string_view line) {
  // The piece reader has already looked for a key of two bytes; any other length is searched for
  // here.
  bool seen = key_.size() == 2 ? key_seen_ : line.find(key_) != std::string_view::npos;
  if (!key_everywhere_ && !seen) return;
  written_.clear();
  PadLine(line, padded_.get());
  std::string_view padded(padded_.get(), line.size() + 2 * kMargin);
  // Subtracting kFirstPosition turns a place in the padded line into an offset in the line,
  // comparable with line_characters_.
  ForEachWrittenOccurrence(padded, key_, [&](size_t m) { written_.push_back(m - kFirstPosition); });
  KeyFindings& key = findings_.key;
  key.written.Add(line_, written_.size());
  key.characters += characters_found_;
  // Both lists are in increasing order.
  size_t w = 0, c = 0;
  uint64_t not_character = 0, skipped = 0;
  // Merges the two lists: written 2, 5, 8 against characters 2, 8, 10 match at 2 and 8, leaving 5
  // as not_character and 10 as skipped.
  while (w < written_.size() || c < characters_found_) {
    if (c == characters_found_ || (w < written_.size() && written_[w] < line_characters_[c])) {
      ++not_character, ++w;
    } else if (w == written_.size() || line_characters_[c] < written_[w]) {
      ++skipped, ++c;
    } else {
      ++w, ++c;
    }
  }
  if (not_character != 0) key.not_character.Add(line_, not_character);
  if (skipped != 0) key.skipped.Add(line_, skipped);
}

}  // namespace varno1::kit
