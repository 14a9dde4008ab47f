// The kit's readings of a text against their plain forms: UTF-8 counted sixteen positions at
// a time against reading one scalar after another, pairs read in runs against one by one, and
// the line limits of the kit's count against the tool's text storage.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/double_byte_reading.h"
#include "kit/utf8.h"
#include "kit/written_count.h"
#include "runtime/text_storage.h"
#include "scan/line_limits.h"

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

struct Counted {
  size_t singles = 0, pairs = 0, invalid = 0;
  uint64_t pair_offsets = 0;  // a sum that tells where the pairs stand
  void Character(size_t offset, CharacterKind kind) {
    if (kind == CharacterKind::kSingle) ++singles;
    if (kind == CharacterKind::kInvalid) ++invalid;
    if (kind == CharacterKind::kPair) ++pairs, pair_offsets += offset * 7 + 1;
  }
  void Pairs(size_t offset, size_t size) {
    for (size_t k = 0; k < size; k += 2) Character(offset + k, CharacterKind::kPair);
  }
};

class PairRuns : public ::testing::TestWithParam<host::DoubleByteEncoding> {};

TEST_P(PairRuns, AgreeWithReadingPairByPair) {
  const host::CharacterTable& table = host::DoubleByteTable(GetParam());
  PairValidity validity(table);
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text = RandomText(rng, rng() % 120);
    Counted runs;
    size_t stopped = ReadCharacters(text, 0, validity, runs);
    Counted plain;
    size_t at = 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (; at < text.size();) {
      if (byte(at) < 0x80) {
        plain.Character(at++, CharacterKind::kSingle);
      } else if (at + 1 == text.size()) {
        break;
      } else if (table[byte(at) << 8 | byte(at + 1)] != 0) {
        plain.Character(at, CharacterKind::kPair);
        at += 2;
      } else {
        plain.Character(at++, CharacterKind::kInvalid);
      }
    }
    ASSERT_EQ(stopped, at);
    ASSERT_EQ(runs.singles, plain.singles);
    ASSERT_EQ(runs.pairs, plain.pairs);
    ASSERT_EQ(runs.invalid, plain.invalid);
    ASSERT_EQ(runs.pair_offsets, plain.pair_offsets);
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, PairRuns,
                         ::testing::Values(host::DoubleByteEncoding::kGbk, host::DoubleByteEncoding::kBig5),
                         [](const auto& info) { return info.index == 0 ? std::string("Gbk") : std::string("Big5"); });

TEST(KitCount, TakesTheLineLimitsOfTheToolsTextStorage) {
  LineLimits tool = LineLimitsFor(kDefaultTextStorage);
  EXPECT_EQ(kToolLineLimits.longest_read, tool.longest_read);
  EXPECT_EQ(kToolLineLimits.longest_scanned, tool.longest_scanned);
}

}  // namespace
}  // namespace varno1::kit
