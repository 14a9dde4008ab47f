/*
 * Checks how text is split into words at a set of separator bytes. ParseWord takes one word off
 * the front of its text and leaves the rest in place, so repeated calls walk through a line until
 * word and text are both empty. ParseLine fills a span of strings the same way but leaves the
 * caller's text as it was. Words and arrays start with stale values, which shows what a call
 * overwrites and what it leaves.
 */
#include "parse/parse.h"

#include <gtest/gtest.h>

#include <array>

namespace varno1 {
namespace {

TEST(ParseWord, TakesTheExampleLineApartWordByWord) {
  std::string x = "This is a test line. A,B,C, etc.";
  const char* expected[] = {"This", "is", "a", "test", "line.", "A", "B", "C", "etc.", ""};
  std::string word = "stale";
  // Nine calls take the nine words; the tenth finds no text and must replace "etc." with an empty
  // word.
  for (int call = 0; call < 10; ++call) {
    ParseWord(x, " ,", word);
    EXPECT_EQ(word, expected[call]) << "call " << call + 1;
    // The blank after "This" is gone as well: the separators behind a word are removed along with
    // it.
    if (call == 0) {
      EXPECT_EQ(x, "is a test line. A,B,C, etc.");
    }
    if (call >= 8) {
      EXPECT_EQ(x, "");
    }
  }
}

struct WordCase {
  const char* what;
  std::string text;
  std::string separators;
  std::string word;
  std::string rest;
};

class ParseWordCases : public ::testing::TestWithParam<WordCase> {};

TEST_P(ParseWordCases, GivesWordAndRest) {
  const WordCase& c = GetParam();
  std::string x = c.text;
  std::string word = "stale";
  ParseWord(x, c.separators, word);
  EXPECT_EQ(word, c.word);
  EXPECT_EQ(x, c.rest);
}

// The separators form a set, so ",,," acts like ",", and an empty set makes the whole text one
// word. The row with a zero byte gives its lengths, since a string built from a plain literal
// would stop at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWordCases,
    ::testing::Values(WordCase{"SeparatorsOnly", " , ,, ", " ,", "", ""},
                      WordCase{"EmptyText", "", " ,", "", ""},
                      WordCase{"SingleWord", "word", " ,", "word", ""},
                      WordCase{"WordThenSeparatorsOnly", "word ,, ", " ,", "word", ""},
                      WordCase{"LeadingMixSkipped", ",, in out", " ,", "in", "out"},
                      WordCase{"TabBelongsToTheWord", "a\tb c", " ,", "a\tb", "c"},
                      WordCase{"EmptySetGivesOneWord", "a b,c", "", "a b,c", ""},
                      WordCase{"EmptySetAndEmptyText", "", "", "", ""},
                      WordCase{"RepeatedSeparators", "a,,b c", ",,,", "a", "b c"},
                      WordCase{"HighBytesAreBytes", "x\x80y\x80z", "\x80", "x", "y\x80z"},
                      WordCase{"NulIsAByte", std::string("a\0b c", 5), " ", std::string("a\0b", 3), "c"}),
    [](const auto& info) { return std::string(info.param.what); });

// Four elements take the first four of nine words. A full array gets no empty element to mark its
// end.
TEST(ParseLine, FillsTheArrayAndLeavesTheTextAlone) {
  const std::string text = "This is a test line. A,B,C, etc.";
  std::array<std::string, 4> words;
  ParseLine(text, " ,", words);
  EXPECT_EQ(words, (std::array<std::string, 4>{"This", "is", "a", "test"}));
  EXPECT_EQ(text, "This is a test line. A,B,C, etc.");
}

// The empty element marks the end and what lies behind it is stale: "z" survives. A reader must
// stop at the first empty element or at the end of the array.
TEST(ParseLine, EmptiesTheElementAfterTheLastWordAndKeepsTheRest) {
  std::array<std::string, 4> words{"w", "x", "y", "z"};
  ParseLine("one,two", " ,", words);
  EXPECT_EQ(words, (std::array<std::string, 4>{"one", "two", "", "z"}));

  std::array<std::string, 3> empty_text{"p", "q", "r"};
  ParseLine("", " ,", empty_text);
  EXPECT_EQ(empty_text, (std::array<std::string, 3>{"", "q", "r"}));
}

// The span covers k2 to k4, which become "a", "b" and the empty end mark. Its neighbours k1 and k5
// must stay untouched.
TEST(ParseLine, FillsPartOfALargerArray) {
  std::array<std::string, 6> storage{"k0", "k1", "k2", "k3", "k4", "k5"};
  ParseLine("a b", " ", std::span(storage).subspan(2, 3));
  EXPECT_EQ(storage, (std::array<std::string, 6>{"k0", "k1", "a", "b", "", "k5"}));
}

}  // namespace
}  // namespace varno1
