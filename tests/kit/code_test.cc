// varno1-kit code: the codes of characters as typed, the characters of codes, in the
// terminal's encoding (UTF-8 here, code page 936 under Wine), and the exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/run_kit.h"

namespace varno1::testing {
namespace {

// A character as the command line and the output carry it: UTF-8, or GBK under Wine.
struct Typed {
  const char* utf8;
  const char* gbk;
  // Both the arguments and the expected output are built from this, so one test body holds in
  // either encoding.
  std::string text() const { return UnderWine() ? gbk : utf8; }
};

const Typed kZi{"\xE5\xAD\x90", "\xD7\xD3"};    // 子
const Typed kMen{"\xE5\x80\x91", "\x82\x83"};   // 們, traditional: in GBK and Big5
const Typed kDe{"\xE7\x9A\x84", "\xB5\xC4"};    // 的

TEST(Code, ShowsEachCharactersCodesReadyForTheTool) {
  // Two characters in one argument and one in the next give three lines in the order typed: how
  // the characters are split into arguments leaves no trace in the output.
  KitResult result = RunKitBinary({"code", kZi.text() + kMen.text(), kDe.text()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kZi.text() + " U+5B50 GBK D7D3 Big5 A46C\n" +
                            kMen.text() + " U+5011 GBK 8283 Big5 ADCC\n" +
                            kDe.text() + " U+7684 GBK B5C4 Big5 AABA\n");
  EXPECT_EQ(result.err, "");
}

// A is a single byte in both encodings, so it too shows a dash for each double-byte code. The
// lines are still written in full.
TEST(Code, CharacterWithoutADoubleByteCodeIsStatus1) {
  if (UnderWine()) GTEST_SKIP() << "a character beyond code page 936 cannot be typed there";
  KitResult result = RunKitBinary({"code", "A\xF0\x9F\x98\x80"});  // A, and U+1F600
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "A U+0041 GBK - Big5 -\n\xF0\x9F\x98\x80 U+1F600 GBK - Big5 -\n");
}

// The GB18030 field is absent from the lines expected in the tests above; here it follows the two
// dashes.
TEST(Code, GivesGb18030sTwoByteFormWhereItDiffersFromGbk) {
  if (UnderWine()) GTEST_SKIP() << "the euro sign is a single byte in code page 936";
  KitResult result = RunKitBinary({"code", "\xE2\x82\xAC"});  // €
  EXPECT_EQ(result.out, "\xE2\x82\xAC U+20AC GBK - Big5 - GB18030 A2E3\n");
}

TEST(CodeReverse, ShowsTheCharacterOfEachCodeInEitherEncoding) {
  // b5c4 comes back as B5C4: codes are read in either case and shown in capitals. Without
  // --encoding they are taken as GBK.
  KitResult gbk = RunKitBinary({"code", "--reverse", "D7D3", "b5c4"});
  EXPECT_EQ(gbk.exit_code, 0) << gbk.err;
  EXPECT_EQ(gbk.out, "D7D3 " + kZi.text() + "\nB5C4 " + kDe.text() + "\n");
  KitResult big5 = RunKitBinary({"code", "--reverse", "--encoding", "big5", "A46C", "ADCC"});
  EXPECT_EQ(big5.exit_code, 0) << big5.err;
  EXPECT_EQ(big5.out, "A46C " + kZi.text() + "\nADCC " + kMen.text() + "\n");
}

TEST(CodeReverse, SaysWhatTheToolReadsAndWhereNoCharacterIs) {
  // The -- ends the options, so -1FF is taken as a code. A word that gives no character does not
  // stop the rest: all four get their line, and the status is 1.
  KitResult result = RunKitBinary({"code", "--reverse", "0xD7D3", "4141", "%1", "--", "-1FF"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out,
            "0XD7D3 (the tool reads 00D3) no character in GBK\n"
            "4141 no character in GBK\n"
            "%1 the tool refuses as a code\n"
            "-1FF the tool refuses as a code\n");
}

TEST(CodeUsage, BadCommandLinesAreStatus2) {
  // The second command line is refused for giving --encoding without --reverse; big5 itself is a
  // value the reverse test above uses.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"code"}, {"code", "--encoding", "big5", "x"}, {"code", "--reverse", "--encoding", "sjis", "A440"},
           {"code", "--frobnicate", "x"}}) {
    KitResult result = RunKitBinary(words);
    EXPECT_EQ(result.exit_code, 2) << words.back();
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Usage: varno1-kit code CHAR...\n"), std::string::npos);
  }
  if (!UnderWine()) {
    // In UTF-8, D7 opens a two-byte sequence whose second byte must lie from 80 to BF, and D3 does
    // not. Under Wine the same two bytes are the proper form of 子, so the case is left out there.
    KitResult invalid = RunKitBinary({"code", "\xD7\xD3"});
    EXPECT_EQ(invalid.exit_code, 2);
    EXPECT_EQ(invalid.err, "varno1-kit code: '\xD7\xD3' is not UTF-8 text\n");
  }
  KitResult help = RunKitBinary({"code", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  // rfind from position 0 matches at the start alone, so the help must begin with the usage line;
  // the find above lets an error message come before it.
  EXPECT_EQ(help.out.rfind("Usage: varno1-kit code CHAR...\n", 0), 0u);
}

}  // namespace
}  // namespace varno1::testing
