// The kit's readings of a text against their plain forms: UTF-8 counted sixteen positions at
// a time against reading one scalar after another, a piece's three readings in one pass
// against reading one character after another, lines read together against each read alone,
// the lines of a text cut into blocks anywhere against the lines of the whole, a survey of
// lines read together against one of lines read alone, and
// the line limits of the kit's count against the tool's text storage.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kit/double_byte_reading.h"
#include "kit/line_cutter.h"
#include "kit/piece_reading.h"
#include "kit/text_survey.h"
#include "kit/utf8.h"
#include "kit/written_count.h"
#include "runtime/text_storage.h"
#include "scan/line_limits.h"
#include "text/line_ends.h"

namespace varno1::kit {
namespace {

// Bytes drawn mostly from those that start, continue or end sequences and pairs.
std::string RandomText(std::mt19937& rng, size_t size) {
  static const unsigned char kBytes[] = {0x00, 0x0D, 0x0A, 0x41, 0x7E, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                         0xA0, 0xA1, 0xA4, 0xB0, 0xB5, 0xBF, 0xC0, 0xC2, 0xC8, 0xD7,
                                         0xDF, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF};
  std::string text(size, '\0');
  for (char& c : text) {
    unsigned pick = rng() % 40;
    c = static_cast<char>(pick < sizeof kBytes ? kBytes[pick] : 0x80 + rng() % 0x80);
  }
  return text;
}

size_t GreedyUtf8Invalid(const std::string& text) {
  size_t invalid = 0;
  for (size_t at = 0; at < text.size();) invalid += !ReadUtf8(text, at).has_value();
  return invalid;
}

TEST(KitUtf8, CoveredBytesLeaveWhatReadingScalarsFindsInvalid) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text = RandomText(rng, rng() % 80);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    ASSERT_EQ(text.size() - Utf8CoveredBytes(bytes, text.size(), text.size()), GreedyUtf8Invalid(text))
        << ::testing::PrintToString(text);
  }
}

TEST(KitUtf8, ReadsAndWritesEveryScalarOnce) {
  for (char32_t c : {U'\0', U'A', U'\u07FF', U'\u0800', U'\u5B50', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, c);
    size_t at = 0;
    EXPECT_EQ(ReadUtf8(bytes, at), c);
    EXPECT_EQ(at, bytes.size());
  }
  for (std::string bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"}) {
    size_t at = 0;
    EXPECT_EQ(ReadUtf8(bad, at), std::nullopt);
    EXPECT_EQ(at, 1u);
  }
}

// A piece read one character at a time from `start`, as the pass must read it.
struct PlainReading {
  size_t invalid = 0, stop = 0;
  bool shifted = false;
  std::vector<size_t> characters;
};

PlainReading ReadPlainly(const std::string& text, size_t start, size_t offset,
                         const host::CharacterTable& table, const std::string& key) {
  PlainReading plain;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t at = start;
  while (at < text.size()) {
    if (byte(at) < 0x80) {
      ++at;
    } else if (at + 1 == text.size()) {
      break;
    } else if (table[byte(at) << 8 | byte(at + 1)] != 0) {
      plain.shifted |= (offset + at) % 2 == 1;
      if (text.compare(at, 2, key) == 0) plain.characters.push_back(at);
      at += 2;
    } else {
      ++plain.invalid;
      ++at;
    }
  }
  plain.stop = at;
  return plain;
}

// Texts of every length around the pass's chunks of 64 bytes, mostly pairs so that runs of
// pairs cross the chunks' edges, with starts and offsets of either parity.
TEST(KitPieces, ReadingAtOnceAgreesWithReadingOneCharacterAfterAnother) {
  const host::CharacterTable& gbk = host::DoubleByteTable(host::DoubleByteEncoding::kGbk);
  const host::CharacterTable& big5 = host::DoubleByteTable(host::DoubleByteEncoding::kBig5);
  const PairValidity validity[] = {PairValidity(gbk), PairValidity(big5)};
  const host::CharacterTable* tables[] = {&gbk, &big5};
  const std::string key = "\xB0\xA1";
  std::mt19937 rng(11);
  for (int round = 0; round < 6000; ++round) {
    size_t size = round < 300 ? static_cast<size_t>(round % 150) : rng() % 300;
    std::string text = RandomText(rng, size);
    if (round % 3 != 0) {
      for (size_t i = 0; i + 1 < text.size(); i += 2) {
        if (rng() % 8 != 0) {
          text[i] = static_cast<char>(rng() % 5 == 0 ? 0xB0 : 0x81 + rng() % 0x7E);
          text[i + 1] = static_cast<char>(rng() % 5 == 0 ? 0xA1 : 0x40 + rng() % 0xBF);
        }
      }
    }
    std::string slack = text + std::string(kPieceSlack, '\xB0');
    int chosen = static_cast<int>(rng() % 2);
    PieceReader reader = MakePieceReader(validity, chosen, reinterpret_cast<const unsigned char*>(key.data()));
    size_t start = text.size() > 1 ? rng() % 2 : 0;
    size_t offset = rng() % 2;
    size_t utf8_count = text.size() - rng() % (std::min<size_t>(text.size(), 3) + 1);
    PieceBytes piece{reinterpret_cast<const unsigned char*>(slack.data()), text.size(), {start, start},
                     offset, utf8_count};
    for (PieceIsa isa : {PieceIsa::kPortable, PieceIsa::kAvx2, PieceIsa::kWidest}) {
      std::vector<size_t> characters(text.size() / 2 + 1);
      PieceRead read = ReadPieceWith(isa, reader, piece, characters.data());
      characters.resize(read.characters);
      std::string shown = ::testing::PrintToString(text) + " isa " + std::to_string(static_cast<int>(isa));
      for (int e = 0; e < kDoubleByteReadings; ++e) {
        PlainReading plain = ReadPlainly(text, start, offset, *tables[e], key);
        ASSERT_EQ(read.double_byte[e].invalid, plain.invalid) << shown << " " << e;
        ASSERT_EQ(read.double_byte[e].stop, plain.stop) << shown << " " << e;
        if (e == chosen) {
          ASSERT_EQ(read.double_byte[e].shifted, plain.shifted) << shown << " " << e;
          ASSERT_EQ(characters, plain.characters) << shown << " " << e;
        }
      }
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      ASSERT_EQ(read.utf8_covered, Utf8CoveredBytes(bytes, utf8_count, text.size())) << shown;
    }
  }
}

// Lines read together, with line ends and NULs between them, against each line read alone as
// one piece: the same counts, shift and characters, a last byte waiting for more counted
// invalid.
TEST(KitPieces, LinesReadTogetherAgreeWithEachReadAlone) {
  const PairValidity validity[] = {PairValidity(host::DoubleByteTable(host::DoubleByteEncoding::kGbk)),
                                   PairValidity(host::DoubleByteTable(host::DoubleByteEncoding::kBig5))};
  const std::string key = "\xB0\xA1";
  const std::string kBetween[] = {"\r", "\r\n", std::string("\r\0\n", 3), std::string("\0\r\n", 3)};
  std::mt19937 rng(13);
  for (int round = 0; round < 1500; ++round) {
    int chosen = static_cast<int>(rng() % 2);
    PieceReader reader = MakePieceReader(validity, chosen, reinterpret_cast<const unsigned char*>(key.data()));
    ASSERT_TRUE(reader.lines_read_together);
    std::string text = std::string(rng() % 3, '\n');
    std::vector<LineSpan> spans;
    size_t count = rng() % 12 + 1;
    for (size_t i = 0; i < count; ++i) {
      std::string line = RandomText(rng, rng() % (round % 4 == 0 ? 400 : 90) + 1);
      for (char& c : line) {
        if (c == '\r' || c == '\0') c = 'x';
        if (rng() % 3 == 0) c = static_cast<char>(rng() % 4 == 0 ? 0xB0 : 0x81 + rng() % 0x7E);
      }
      spans.push_back({text.size(), line.size()});
      text += line;
      text += kBetween[rng() % 4];
    }
    std::string slack = text + std::string(kPieceSlack, '\xB0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(slack.data());
    for (PieceIsa isa : {PieceIsa::kPortable, PieceIsa::kAvx2, PieceIsa::kWidest}) {
      std::vector<LineRead> reads(count);
      std::vector<size_t> characters(text.size() / 2 + 1);
      ReadLinesWith(isa, reader, bytes, spans.data(), count, reads.data(), characters.data());
      size_t next_character = 0;
      for (size_t i = 0; i < count; ++i) {
        std::string line = text.substr(spans[i].start, spans[i].size);
        std::string alone = line + std::string(kPieceSlack, '\xB0');
        PieceBytes piece{reinterpret_cast<const unsigned char*>(alone.data()), line.size(), {0, 0}, 0, line.size()};
        std::vector<size_t> expected(line.size() / 2 + 1);
        PieceRead read = ReadPieceWith(isa, reader, piece, expected.data());
        expected.resize(read.characters);
        std::string shown = ::testing::PrintToString(line) + " line " + std::to_string(i);
        for (int e = 0; e < kDoubleByteReadings; ++e) {
          ASSERT_EQ(reads[i].invalid[e], read.double_byte[e].invalid + (read.double_byte[e].stop < line.size()))
              << shown << " " << e;
        }
        ASSERT_EQ(reads[i].shifted, read.double_byte[chosen].shifted) << shown;
        ASSERT_EQ(reads[i].utf8_covered, read.utf8_covered) << shown;
        ASSERT_EQ(reads[i].key_seen, read.key_seen) << shown;
        std::vector<size_t> found(characters.begin() + static_cast<ptrdiff_t>(next_character),
                                  characters.begin() + static_cast<ptrdiff_t>(next_character + reads[i].characters));
        next_character += reads[i].characters;
        ASSERT_EQ(found, expected) << shown;
      }
    }
  }
}

// What a cutter hands over: each line's pieces joined, the pieces' sizes and its facts.
class RecordedLines final : public LineSink {
 public:
  void Piece(std::string_view content, bool ends_line, bool) override {
    content_.append(content);
    shape_ += std::to_string(content.size()) + (ends_line ? "." : ",");
  }
  void EndLine(const LineFacts& facts) override {
    lines_.push_back(content_ + "|" + shape_ + "|" + std::to_string(facts.length) + " " +
                     std::to_string(static_cast<int>(facts.end)) + " " + std::to_string(facts.content_lfs) +
                     " " + std::to_string(facts.nuls) + " " + std::to_string(facts.whole));
    content_.clear();
    shape_.clear();
  }
  void EndBlock() override {}
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string content_, shape_;
  std::vector<std::string> lines_;
};

// Feeds `text` to `sink` through a line cutter, in the blocks that `cuts` make.
void FeedInBlocks(const std::string& text, std::vector<size_t> cuts, LineSink& sink) {
  LineCutter cutter(sink);
  cuts.push_back(text.size());
  size_t from = 0;
  for (size_t cut : cuts) {
    std::string block = text.substr(from, cut - from) + std::string(kPieceSlack, '\xB0');
    cutter.Feed(std::string_view(block.data(), cut - from));
    from = cut;
  }
  cutter.Finish();
}

std::vector<std::string> CutInBlocks(const std::string& text, std::vector<size_t> cuts) {
  RecordedLines recorded;
  FeedInBlocks(text, std::move(cuts), recorded);
  return recorded.lines();
}

// Lines handed over in place in their block and lines copied (across a block's end, around a
// NUL, longer than a piece) come out the same wherever the blocks end.
TEST(KitLines, BlocksCutAnywhereGiveTheSameLines) {
  std::mt19937 rng(5);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    while (text.size() < 300) {
      switch (rng() % 8) {
        case 0: text += "\r\n"; break;
        case 1: text += rng() % 2 ? "\r" : "\n"; break;
        case 2: text += '\0'; break;
        default: text += static_cast<char>(0x80 + rng() % 0x80); text += 'a';
      }
    }
    if (round % 20 == 0) text.insert(rng() % text.size(), std::string(2 * kMaxLineLength + 5, '\xB0'));
    std::vector<std::string> whole = CutInBlocks(text, {});
    std::vector<size_t> cuts;
    for (size_t cut = rng() % 40 + 1; cut < text.size(); cut += rng() % (round % 20 == 0 ? 40000 : 90) + 1) {
      cuts.push_back(cut);
    }
    ASSERT_EQ(CutInBlocks(text, cuts), whole) << ::testing::PrintToString(cuts);
  }
}

std::string Shown(const LineList& list) {
  std::string text = std::to_string(list.count) + " (";
  for (uint64_t line : list.first) text += std::to_string(line) + " ";
  return text + ")";
}

std::string Shown(const KeyFindings& key) {
  return "written " + Shown(key.written) + " not " + Shown(key.not_character) + " skipped " +
         Shown(key.skipped) + " of " + std::to_string(key.characters);
}

// What a survey finds in a text fed in the blocks that `cuts` make, as text.
std::string SurveyInBlocks(const std::string& text, std::vector<size_t> cuts, const std::string& key) {
  TextSurvey survey(host::DoubleByteEncoding::kGbk, key);
  FeedInBlocks(text, std::move(cuts), survey);
  SurveyFindings found = survey.TakeFindings();
  std::string shown = std::to_string(found.lines) + " lines, ends " + Shown(found.cr_lf) + Shown(found.cr_only) +
                      Shown(found.lf_only) + " lfs " + std::to_string(found.lfs) + " nuls " +
                      std::to_string(found.nuls) + " longest " + std::to_string(found.longest) +
                      " markers " + Shown(found.markers);
  for (const MarkerLine& marker : found.first_markers) shown += " " + std::to_string(marker.line) + marker.tag;
  for (int i = 0; i < kEncodings; ++i) {
    shown += " invalid " + std::to_string(found.invalid[i]) + " in " + Shown(found.invalid_lines[i]);
  }
  return shown + " shifted " + Shown(found.shifted) + " key " + Shown(found.key);
}

// The lines that lie whole in one block are read together, the others one at a time: both
// find the same, whichever lines end where.
TEST(KitSurvey, LinesReadTogetherFindWhatLinesReadAloneFind) {
  const std::string key = "\xB0\xA1";
  std::mt19937 rng(17);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    while (text.size() < 2000) {
      switch (rng() % 12) {
        case 0: text += "\r\n"; break;
        case 1: text += rng() % 2 ? "\r" : "\n"; break;
        case 2: text += rng() % 4 ? std::string("\r\na") : std::string(1, '\0'); break;
        case 3: text += key; break;
        case 4: text += static_cast<char>(0x20 + rng() % 0x60); break;
        default: text += static_cast<char>(0x81 + rng() % 0x7E); text += static_cast<char>(0x40 + rng() % 0xBF);
      }
    }
    std::vector<size_t> cuts;
    for (size_t cut = rng() % 40 + 1; cut < text.size(); cut += rng() % 30 + 1) cuts.push_back(cut);
    ASSERT_EQ(SurveyInBlocks(text, cuts, key), SurveyInBlocks(text, {}, key)) << ::testing::PrintToString(text);
  }
}

// A block of more lines, or more bytes, than are read together at once is read in turns:
// the findings are those of the same text fed in small blocks.
TEST(KitSurvey, LinesReadTogetherInTurnsFindWhatSmallBlocksFind) {
  const std::string key = "\xB0\xA1";
  std::string short_lines;
  for (int i = 0; i < 9000; ++i) short_lines += i % 7 == 0 ? "ab" + key + "\r\n" : "\xC4\xE3\r\n";
  std::string long_lines;
  for (int i = 0; i < 700; ++i) {
    long_lines += std::string(i % 3 == 0 ? 1 : 0, 'x') + (i % 50 == 0 ? "aT\r\n" : "");
    for (int j = 0; j < 250; ++j) long_lines += j % 60 == 0 ? key : "\xC4\xE3";
    long_lines += "\r\n";
  }
  for (const std::string& text : {short_lines, long_lines}) {
    std::vector<size_t> cuts;
    for (size_t cut = 1000; cut < text.size(); cut += 1000) cuts.push_back(cut);
    EXPECT_EQ(SurveyInBlocks(text, {}, key), SurveyInBlocks(text, cuts, key)) << text.size() << " bytes";
  }
}

TEST(KitCount, TakesTheLineLimitsOfTheToolsTextStorage) {
  LineLimits tool = LineLimitsFor(kDefaultTextStorage);
  EXPECT_EQ(kToolLineLimits.longest_read, tool.longest_read);
  EXPECT_EQ(kToolLineLimits.longest_scanned, tool.longest_scanned);
}

}  // namespace
}  // namespace varno1::kit
