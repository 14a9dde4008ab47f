// The block scanner over in-memory text, against the plain model of the concordance (which
// splits the text into lines byte by byte and searches each padded line), whatever the block
// sizes, and against context lines written out by hand.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scan/padded_line.h"
#include "scan/scan_engine.h"
#include "unit/spelled_name.h"
#include "model/concordance_model.h"

namespace varno1 {
namespace {

class RecordingOutput final : public ScanOutput {
 public:
  std::vector<std::string> lines;
  void WriteContextLine(std::string_view window, std::string_view tag) override {
    lines.push_back(std::string(window) + std::string(tag));
  }
};

constexpr LineLimits kFullLimits{kMaxLineLength, kMaxScannedLine};

// Feeds `text` in blocks of the given sizes, cycling through them.
std::vector<std::string> RunEngine(std::string_view key, std::string_view text,
                                   const std::vector<size_t>& block_sizes,
                                   LineLimits limits = kFullLimits) {
  RecordingOutput output;
  ScanEngine engine(key, limits, output);
  size_t at = 0;
  for (size_t i = 0; at < text.size(); ++i) {
    size_t size = std::min(block_sizes[i % block_sizes.size()], text.size() - at);
    EXPECT_TRUE(engine.Feed(text.substr(at, size)).ok());
    at += size;
  }
  EXPECT_TRUE(engine.Finish().ok());
  return output.lines;
}

// Text of short and long lines over a small alphabet that holds the key's bytes, line ends in
// every arrangement, NUL, 0x1A, spaces and marker lines.
std::string RandomText(std::mt19937& rng, std::string_view key) {
  std::string alphabet = "XYab \r\n\r\n";
  alphabet += std::string("\0\x1a", 2);
  alphabet += key;
  alphabet += key;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length_kind(0, 19);
  std::string text;
  for (int line = 0; line < 60; ++line) {
    int kind = length_kind(rng);
    size_t length = kind == 0 ? 0 : kind < 16 ? rng() % 90 : rng() % 1500;
    if (rng() % 8 == 0) text += 'a';
    for (size_t i = 0; i < length; ++i) {
      if (rng() % 6 == 0) {
        text += key.empty() ? "X" : std::string(key);
      } else {
        text += alphabet[pick(rng)];
      }
    }
    if (rng() % 4 != 0) text += "\r\n";
  }
  return text;
}

class EngineAgreement : public ::testing::TestWithParam<std::string> {};

TEST_P(EngineAgreement, GivesTheModelsLinesForAnyBlockSizes) {
  const std::string& key = GetParam();
  std::mt19937 rng(20261222);
  const std::vector<std::vector<size_t>> splits = {
      {1}, {2, 3}, {63, 64, 65, 1}, {4096}, {65536}, {7, 1000, 129}};
  for (int round = 0; round < 12; ++round) {
    std::string text = RandomText(rng, key);
    std::vector<std::string> expected = model::Concordance(text, key);
    for (const auto& split : splits) {
      ASSERT_EQ(RunEngine(key, text, split), expected)
          << "round " << round << ", first block " << split[0];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EngineAgreement,
    ::testing::Values(std::string(""), std::string("X"), std::string("\n"), std::string(" "),
                      std::string("XY"), std::string("XX"), std::string("  "),
                      std::string("X "), std::string("\xb5\xc4"), std::string("\n\r"),
                      std::string("X\0", 2), std::string("XYX"), std::string("XYXY"),
                      std::string("aX X")),
    [](const auto& info) { return testing::Spelled(info.param); });

std::string Spaces(size_t n) { return std::string(n, ' '); }

// The context lines of every odd position of the padded line from 37 on, for an empty key.
std::vector<std::string> EveryOddWindow(const std::string& line) {
  std::string padded = Spaces(36) + line + Spaces(36);
  std::vector<std::string> windows;
  for (size_t w = 1; w + 36 <= padded.size(); w += 2) windows.push_back(padded.substr(w - 1, 80));
  return windows;
}

std::vector<std::string> SpaceWindowsOfAnEmptyLine() {
  std::vector<std::string> windows;
  for (size_t length = 72; length >= 38; length -= 2) windows.push_back(Spaces(length));
  return windows;
}

// Lines whose context lines are written out by hand from the rules: the model must give them,
// and the engine too, whether it takes the text whole or byte by byte.
struct TrickyLine {
  const char* what;
  std::string key;
  std::string text;
  std::vector<std::string> expected;
};

void PrintTo(const TrickyLine& c, std::ostream* os) { *os << c.what; }

class TrickyLines : public ::testing::TestWithParam<TrickyLine> {};

TEST_P(TrickyLines, GiveTheContextLinesOfTheRules) {
  const TrickyLine& c = GetParam();
  EXPECT_EQ(model::Concordance(c.text, c.key), c.expected) << "the model";
  for (const std::vector<size_t>& split : {std::vector<size_t>{65536}, {1}, {3}}) {
    EXPECT_EQ(RunEngine(c.key, c.text, split), c.expected) << "the engine, blocks of " << split[0];
  }
}

const std::string kDots48(48, '.');
const std::string kLine100 = std::string(40, '.') + "XY" + std::string(58, '-');

INSTANTIATE_TEST_SUITE_P(
    Cases, TrickyLines,
    ::testing::Values(
        TrickyLine{"KeyInTheFirstTwoBytes", "XY", "XY" + kDots48, {Spaces(36) + "XY" + std::string(42, '.')}},
        TrickyLine{"KeyEndsTheLine", "XY", "....XY\r\n", {Spaces(32) + "....XY" + Spaces(36)}},
        TrickyLine{"KeyAtAnEvenByte", "XY", ".XY.\r\n", {}},
        TrickyLine{"WindowIs80BytesFrom36BeforeTheKey", "XY", kLine100, {kLine100.substr(4, 80)}},
        TrickyLine{"TaggedWindowIs76BytesAndTheTag", "XY", "aBCDE\r\n" + kLine100,
                   {kLine100.substr(4, 76) + "CDE "}},
        // Found at byte 2 and not written, the search goes on at byte 3.
        TrickyLine{"PairRightAfterAMisalignedPair", "XX", ".XXX\r\n", {Spaces(34) + ".XXX" + Spaces(36)}},
        TrickyLine{"PairRunFromAnOddByte", "XX", "XXX.\r\n", {Spaces(36) + "XXX." + Spaces(36)}},
        TrickyLine{"OneByteRunFromAnEvenByte", "X", ".XXXX.\r\n",
                   {Spaces(34) + ".XXXX." + Spaces(36), Spaces(32) + ".XXXX." + Spaces(36)}},
        TrickyLine{"OccurrencesTwoApart", "XY", "XYXY\r\n",
                   {Spaces(36) + "XYXY" + Spaces(36), Spaces(34) + "XYXY" + Spaces(36)}},
        TrickyLine{"KeyRunningIntoTheMargin", "Y ", "..Y\r\n", {Spaces(34) + "..Y" + Spaces(36)}},
        TrickyLine{"KeyLongerThanThePaddedLine", Spaces(80), "\r\n", {}},
        TrickyLine{"TwoSpacesInAnEmptyLine", "  ", "\r\n", SpaceWindowsOfAnEmptyLine()},
        TrickyLine{"EmptyKeyAtEveryOddPosition", "", "XY", EveryOddWindow("XY")},
        TrickyLine{"MarkerLineAloneTagsWithSpaces", "XY", "a\r\nXY\r\n", {Spaces(36) + "XY" + Spaces(40)}},
        TrickyLine{"MarkerLineCarriesItsOwnTag", "XY", "a.TAG.XY\r\n",
                   {Spaces(30) + "a.TAG.XY" + Spaces(36) + "TAG."}},
        TrickyLine{"NoMarkerInCapitalsOrAfterABlank", "XY", "ATAG\r\n aTAG\r\nXY\r\n",
                   {Spaces(36) + "XY" + Spaces(36)}},
        TrickyLine{"LaterMarkerReplacesTheTag", "XY", "a.ONE\r\nXY\r\na.TWO\r\nXY",
                   {Spaces(36) + "XY" + Spaces(36) + "ONE ", Spaces(36) + "XY" + Spaces(36) + "TWO "}},
        TrickyLine{"CrAfterLfIsContent", "XY", "\n\rXY\r\n", {Spaces(34) + "\n\rXY" + Spaces(36)}},
        TrickyLine{"CrAloneAndCrCrLfEndLines", "XY", "XY\rXY\r\r\nXY",
                   std::vector<std::string>(3, Spaces(36) + "XY" + Spaces(36))},
        TrickyLine{"NulDroppedBeforeAlignment", "XY", std::string("X\0Y\r\n.\0XY\r\n", 11),
                   {Spaces(36) + "XY" + Spaces(36)}},
        TrickyLine{"CrAfterLfAndNulEndsTheLine", "XY", std::string("XY\n\0\rXY", 7),
                   {Spaces(36) + "XY\n" + Spaces(36), Spaces(36) + "XY" + Spaces(36)}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Engine, ManyOccurrencesInOneLineAreAllWritten) {
  std::string line(4000, 'X');
  std::vector<std::string> lines = RunEngine("XX", line + "\r\n", {65536});
  EXPECT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines, model::Concordance(line + "\r\n", "XX"));
}

// The windows come from the line itself; spaces stand for the margins.
TEST(Engine, WindowsNearTheMarginsMatchThePaddedLine) {
  for (size_t length : {1, 2, 3, 10, 36, 37, 38, 43, 44, 45, 80, 81, 120}) {
    for (size_t at = 0; at + 2 <= length; ++at) {
      std::string line(length, '.');
      line.replace(at, 2, "XY");
      std::string text = line + "\r\n" + "a" + line + "\r\n";
      EXPECT_EQ(RunEngine("XY", text, {65536}), model::Concordance(text, "XY"))
          << "length " << length << ", at " << at;
    }
  }
}

// Short quiet lines that the block pass leaves out, with marker lines and rare occurrences at
// every offset of a 64-byte chunk.
TEST(Engine, QuietLinesMarkersAndRareOccurrencesAtEveryChunkOffset) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    size_t length = static_cast<size_t>(i * 7 % 23);
    if (i % 13 == 0) {
      text += "a" + std::to_string(i) + std::string(length + 70, '.') + "\r\n";  // spans a chunk
    } else if (i % 29 == 0) {
      text += std::string(length & ~size_t{1}, '.') + "XY\r\n";
    } else {
      text += std::string(length, '.') + (i % 5 == 0 ? "\r" : "\r\n");
    }
  }
  for (const std::vector<size_t>& split : {std::vector<size_t>{65536}, {4097, 333}}) {
    EXPECT_EQ(RunEngine("XY", text, split), model::Concordance(text, "XY"));
  }
}

// Lines carried across blocks with long runs of NUL bytes (dropped) and a CR or a NUL far
// from where the search for the other starts, at both sides of every window it looks through.
TEST(Engine, LongNulRunsAndFarLineEndsInCarriedLines) {
  std::string text = "XY before\r\n";
  for (size_t run : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{5000}, size_t{70000}}) {
    text += "XY" + std::string(run, '\0') + "XY.\n" + std::string(run, '\0') + "\r" +
            std::string(run % 997, '.') + "XY\r\n";
    text += std::string(run % 20000, '.') + std::string(3, '\0') + "XY\r\n";
    text += "a" + std::string(run, '\0') + "TAG XY\r\n";
  }
  text += std::string(300000, '\0') + "XY after\r\n";
  for (const std::vector<size_t>& split : {std::vector<size_t>{131072}, {4097, 333}}) {
    EXPECT_EQ(RunEngine("XY", text, split), model::Concordance(text, "XY")) << "first block " << split[0];
  }
}

struct LimitCase {
  size_t length;
  bool rejected;
  size_t reported;  // the length the rejection names
};

class EngineLimits : public ::testing::TestWithParam<LimitCase> {};

// An output's assembly cursor takes context lines only within its bounds, of bytes and of
// notes of window sizes; the lines past them come to WriteContextLine, in order, none lost.
TEST(Engine, LinesPastTheCursorsBoundsComeToTheOutput) {
  class InPlaceOutput final : public ScanOutput {
   public:
    explicit InPlaceOutput(AssemblyCursor& cursor) : ScanOutput(&cursor) {}
    std::string written;
    void WriteContextLine(std::string_view window, std::string_view tag) override {
      written += std::string(window) + std::string(tag) + "\r\n";
    }
  };
  const std::string text = "XYXYXYXYXY\r\nXY\r\n";
  std::string expected;
  for (const std::string& line : RunEngine("XY", text, {65536})) expected += line + "\r\n";
  const struct {
    size_t bytes;
    std::optional<size_t> notes;  // nothing: no notes wanted
    size_t in_place;
  } cases[] = {{1000, std::nullopt, 6}, {1000, 2, 2}, {1000, 0, 0}, {100, 10, 1}, {81, 10, 0}};
  for (const auto& c : cases) {
    std::vector<char> bytes(c.bytes);
    std::vector<uint8_t> notes(c.notes.value_or(0) + 1, 0xEE);  // one past the bound, to watch
    AssemblyCursor cursor{bytes.data(), bytes.data() + bytes.size()};
    if (c.notes) cursor.window_sizes = notes.data(), cursor.window_sizes_end = notes.data() + *c.notes;
    InPlaceOutput output(cursor);
    ScanEngine engine("XY", kFullLimits, output);
    ASSERT_TRUE(engine.Feed(text).ok());
    ASSERT_TRUE(engine.Finish().ok());
    std::string in_place(bytes.data(), static_cast<size_t>(cursor.next - bytes.data()));
    EXPECT_EQ(in_place + output.written, expected) << c.bytes;
    size_t lines_in_place = 0;
    for (size_t at = in_place.find('\n'); at != std::string::npos; at = in_place.find('\n', at + 1)) {
      ++lines_in_place;
    }
    EXPECT_EQ(lines_in_place, c.in_place) << c.bytes;
    if (c.notes) {
      EXPECT_EQ(cursor.window_sizes - notes.data(), static_cast<ptrdiff_t>(c.in_place));
      EXPECT_EQ(notes[*c.notes], 0xEE) << "a note past the bound";
    }
  }
}

// A line too long is rejected before its own context lines, after those of earlier lines,
// and as soon as it is longer than reading allows, however it is split into blocks. NUL bytes
// in the line do not count.
TEST_P(EngineLimits, RejectsLinesBeyondTheLimitsAfterEarlierOutput) {
  const LimitCase& c = GetParam();
  constexpr LineLimits kSmall{100, 50};
  std::string with_nuls;
  for (size_t i = 0; i < c.length; ++i) with_nuls += i % 7 == 3 ? std::string("\0X", 2) : "X";
  for (const std::string& line : {std::string(c.length, 'X'), with_nuls}) {
    std::string text = "XY\r\n" + line + "\r\nXY\r\n";
    for (const std::vector<size_t>& split : {std::vector<size_t>{65536}, {1}, {33}, {40}}) {
      RecordingOutput output;
      ScanEngine engine("XY", kSmall, output);
      ScanStatus status;
      for (size_t at = 0; status.ok() && at < text.size(); at += split[0]) {
        status = engine.Feed(std::string_view(text).substr(at, split[0]));
      }
      if (status.ok()) status = engine.Finish();
      if (!c.rejected) {
        EXPECT_TRUE(status.ok());
        EXPECT_EQ(output.lines.size(), 2u);
        continue;
      }
      EXPECT_EQ(status.kind, ScanStatus::Kind::kLineTooLong);
      EXPECT_EQ(status.line_length, c.reported);
      EXPECT_EQ(output.lines.size(), 1u);  // the first line's only
      // The engine stays stopped: nothing more is scanned.
      ScanStatus again = engine.Feed("XY\r\n");
      EXPECT_EQ(again.line_length, c.reported);
      EXPECT_EQ(engine.Finish().line_length, c.reported);
      EXPECT_EQ(output.lines.size(), 1u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, EngineLimits,
                         ::testing::Values(LimitCase{50, false, 0}, LimitCase{51, true, 51},
                                           LimitCase{100, true, 100}, LimitCase{101, true, 101},
                                           LimitCase{5000, true, 101}),
                         [](const auto& info) { return "LineOf" + std::to_string(info.param.length); });

}  // namespace
}  // namespace varno1
