// varno1-kit check on small texts made for each finding: the report's lines, the exit status,
// and the context lines it says a run writes against those the tool itself writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_fixture.h"

namespace varno1::testing {
namespace {

// GBK: 的 B5C4, 人 C8CB, 子 D7D3, 第 B5DA, 一 D2BB. Big5: 一 A440, 人 A448.
const std::string kDe = "\xB5\xC4";
// Joined to 的 it yields key bytes that belong to neither character: 人的 is C8 CB B5 C4 and holds
// CBB5 across the joint, 的人 holds C4C8. The straddling cases depend on these values.
const std::string kRen = "\xC8\xCB";
// Four bytes, so after "a " they fill bytes 3 to 6 of the line exactly, the ones a marker line
// hands on as its tag.
const std::string kDiYi = "\xB5\xDA\xD2\xBB";

// The system's tables, as the report names them.
const std::string kGbkTable = UnderWine() ? "code page 936" : "GBK (glibc iconv)";
const std::string kBig5Table = UnderWine() ? "code page 950" : "BIG5-HKSCS (glibc iconv)";

// Filled by position in the tables below, so the order of the fields matters. CheckWritten borrows
// the type for its text and code alone and leaves the other fields blank.
struct CheckCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores. The test body also compares it to pick the case it skips under Wine, so that one
  // has to be renamed in both places.
  const char* name;
  std::string text;
  std::vector<std::string> words;  // after IN.TXT: the code, or options first
  // 0 when the report has nothing to object to, 1 when it has findings, 3 when the run it
  // foretells ends with an error. Status 2 is for command lines and texts that give no report,
  // tested in CheckUsage.
  int status;
  // Looked for one by one, in no fixed order, and the report may hold further lines that are not
  // listed here.
  std::vector<std::string> report;  // lines the report holds, whole
};

// Counts units, not bytes: 16347 times 的 is 32,694 bytes, the longest line of whole pairs under
// the limit of 32,695. Adding "AB" makes it 32,696, one byte too many.
std::string Repeated(const std::string& unit, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += unit;
  return text;
}

class CheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCases, ReportTheFindingsWithTheirStatus) {
  const CheckCase& c = GetParam();
  if (UnderWine() && std::string(c.name) == "Big5BytesReadAsGbk") {
    GTEST_SKIP() << "code page 936 reads these pairs as characters of its private-use area";
  }
  TextFixture fixture(c.text);
  std::vector<std::string> words;
  // Options have to stand ahead of the text's name, so the words are split around it:
  // {"--encoding", "big5", "A448"} runs as --encoding big5 IN.TXT A448, while {"B5C4"} runs as
  // IN.TXT B5C4. A case that starts with --encoding must give its value too, since words[1] is
  // read without a check. Other words, "--" among them, go after the name.
  bool options_first = !c.words.empty() && c.words[0] == "--encoding";
  if (options_first) words = {c.words[0], c.words[1]};
  words.push_back("IN.TXT");
  words.insert(words.end(), c.words.begin() + (options_first ? 2 : 0), c.words.end());
  KitResult result = fixture.Check(words);
  EXPECT_EQ(result.exit_code, c.status) << result.out << result.err;
  // Holds for status 3 as well: an error foretold for the tool's run is a finding in the report,
  // not a failure of the check itself.
  EXPECT_EQ(result.err, "");
  for (const std::string& line : c.report) {
    EXPECT_NE(("\n" + result.out).find("\n" + line + "\n"), std::string::npos)
        << "missing: " << line << "\n" << result.out;
  }
}

// Counting bytes from 1, the tool finds a key only at odd positions. In 的人 LF 人的 LF, ten bytes,
// the first 的 is at 1 and is written, the second at 8 and is skipped. "A" before twelve 人的 puts
// each 人 at an even position, but C4C8 at 5, 9 and so on, once per joint: 11 lines. In A B0 B0 B0
// the pair at 2 is passed over and the overlapping one at 3 is found. The 0x1A offset counts from
// 0: two bytes of 的, CR and LF put it at 4.
INSTANTIATE_TEST_SUITE_P(
    Findings, CheckCases,
    ::testing::Values(
        CheckCase{"CrLfTextWithACharacterKeyIsClean", kDe + kRen + "\r\n" + kRen + kDe + "\r\n", {"B5C4"}, 0,
                  {"Line ends: CR LF", "Invalid in GBK, as " + kGbkTable + " reads it: none",
                   "Written: 2 context lines (lines 1, 2)", "Not the character: none",
                   "Skipped: none of 2 occurrences of the character"}},
        CheckCase{"LfOnlyIsOneLineAndShiftsWhatFollows", kDe + kRen + "\n" + kRen + kDe + "\n", {"B5C4"}, 1,
                  {"Lines: 1 as the tool cuts them; the longest 10 bytes",
                   "Line ends: 2 LF only, in 1 of the tool's lines (line 1): a LF alone is text to the tool, "
                   "which ends a line only at a CR (sed 's/$/\\r/' adds one)",
                   "Shifted lines: 1 (line 1): a single-byte character moves the characters after it to even "
                   "positions, where the tool finds nothing",
                   "Written: 1 context line (line 1)",
                   "Skipped: 1 of 2 occurrences of the character (line 1): nothing is written for them"}},
        CheckCase{"CrOnlyEndsLinesAsMeant", kDe + "\r" + kRen + kDe + "\r", {"B5C4"}, 1,
                  {"Line ends: 2 CR only (lines 1, 2): the tool ends a line there as at a CR LF",
                   "Written: 2 context lines (lines 1, 2)"}},
        CheckCase{"MixedLineEndsAreNamedEach", kDe + "\r\n" + kRen + "\r" + kDe + "\n" + kRen + "\r\n", {}, 1,
                  {"Line ends: mixed: 2 CR LF, 1 CR only (line 2): the tool ends a line there as at a CR LF, "
                   "1 LF only, in 1 of the tool's lines (line 3): a LF alone is text to the tool, which ends a "
                   "line only at a CR (sed 's/$/\\r/' adds one)"}},
        CheckCase{"Utf8TextIsInvalidGbkWithTheRecipe", "\xE7\x9A\x84\r\n", {}, 1,
                  {"Invalid in GBK, as " + kGbkTable + " reads it: 1 byte in 1 line (line 1)",
                   "Invalid in UTF-8: none",
                   "The text reads as UTF-8: iconv -f UTF-8 -t GBK makes it one the tool can read"}},
        CheckCase{"Big5BytesReadAsGbk", "\xA4\x40\xA4\x48\r\n", {}, 1,
                  {"Invalid in GBK, as " + kGbkTable + " reads it: 2 bytes in 1 line (line 1)",
                   "Invalid in Big5, as " + kBig5Table + " reads it: none"}},
        CheckCase{"Big5BytesReadAsBig5", "\xA4\x40\xA4\x48\r\n", {"--encoding", "big5", "A448"}, 0,
                  {"Text: IN.TXT, read as Big5", "Key A448: " + Shown("\xE4\xBA\xBA", "\xC8\xCB") + " in Big5",
                   "Written: 1 context line (line 1)"}},
        CheckCase{"MarkerLineRetagsWhatFollows", "a " + kDiYi + "\r\n" + kDe + "\r\n", {"B5C4"}, 1,
                  {"Marker lines: 1 (lines and tags: 1 \"" + Shown("\xE7\xAC\xAC\xE4\xB8\x80", "\xB5\xDA\xD2\xBB") +
                   "\"): each line beginning with "
                   "\"a\" puts its bytes 3 to 6 at the end of every context line after it",
                   "Written: 1 context line (line 2)"}},
        CheckCase{"EndOfDataByteEndsTheText", kDe + "\r\n\x1A" + kDe + "\r\n", {"B5C4"}, 1,
                  {"A 0x1A at byte 4 (line 1) ends the text: the tool reads nothing after it",
                   "Lines: 1 as the tool cuts them; the longest 2 bytes", "Written: 1 context line (line 1)"}},
        CheckCase{"LineOfTheMostBytesTheToolTakesIsFine", Repeated(kDe, 16347) + "\r\n", {}, 0,
                  {"Lines: 1 as the tool cuts them; the longest 32,694 bytes"}},
        CheckCase{"LineOneByteLongerEndsTheRun",
                  kDe + "\r\n" + Repeated(kDe, 16347) + "AB\r\n" + kDe + "\r\n", {"B5C4"}, 3,
                  {"Line 2 has 32,696 bytes, more than the 32,695 the tool takes: the run ends there with "
                   "error 5 (Illegal function call)",
                   "Written: 1 context line (line 1)"}},
        CheckCase{"ShiftedCharacterIsSkipped", "A" + kDe + "\r\n", {"B5C4"}, 1,
                  {"Shifted lines: 1 (line 1): a single-byte character moves the characters after it to even "
                   "positions, where the tool finds nothing",
                   "Written: 0 context lines",
                   "Skipped: 1 of 1 occurrences of the character (line 1): nothing is written for them"}},
        CheckCase{"StraddlingPairIsNotTheCharacter", "A" + kRen + kDe + "\r\n", {"CBB5"}, 1,
                  {"Key CBB5: " + Shown("\xE8\xAF\xB4", "\xCB\xB5") + " in GBK",
                   "Written: 1 context line (line 1)",
                   "Not the character: 1 (line 1): bytes that straddle two characters when the line is read in GBK"}},
        // The same in a line long enough to be read in runs of pairs at once: 人 after the
        // single byte stands at odd offsets (skipped), 的's last byte and 人's first at even ones.
        CheckCase{"ShiftedRunSkipsItsCharacters", "A" + Repeated(kRen + kDe, 12) + "\r\n", {"C8CB"}, 1,
                  {"Written: 0 context lines",
                   "Skipped: 12 of 12 occurrences of the character (line 1): nothing is written for them"}},
        CheckCase{"ShiftedRunStraddles", "A" + Repeated(kRen + kDe, 12) + "\r\n", {"C4C8"}, 1,
                  {"Written: 11 context lines (line 1)",
                   "Not the character: 11 (line 1): bytes that straddle two characters when the line is read "
                   "in GBK"}},
        CheckCase{"NulBytesAreDroppedBeforeTheAlignment", kDe + std::string(1, '\0') + kRen + "\r\n", {"C8CB"}, 0,
                  {"NUL bytes: 1, dropped by the tool", "Written: 1 context line (line 1)",
                   "Skipped: none of 1 occurrences of the character"}},
        CheckCase{"ResumeRuleFindsTheAlignedOccurrenceAfterAMisalignedOne", "A\xB0\xB0\xB0\r\n", {"B0B0"}, 1,
                  {"Written: 1 context line (line 1)"}},
        CheckCase{"CodeThatIsNotFourDigitsSaysWhatTheToolReads", kDe + "\r\n", {"0xB5C4"}, 1,
                  {"CODE 0XB5C4 is not four hexadecimal digits: the tool reads it as 00C4 (\"0X\" and \"C4\")",
                   "Key 00C4 is no character in GBK", "Written: 0 context lines"}},
        CheckCase{"CodeOfNoCharacter", kDe + "\r\n", {"4141"}, 1, {"Key 4141 is no character in GBK"}},
        // 子 as the terminal gives it: UTF-8 here, code page 936 under Wine.
        CheckCase{"TypedCharacterInPlaceOfTheCode", kDe + "\r\n", {Shown("\xE5\xAD\x90", "\xD7\xD3")}, 1,
                  {"Key 0000 is no character in GBK"}},
        CheckCase{"CodeWithAPercentEndsTheRunWithError13", kDe + "\r\n", {"%1"}, 3,
                  {"CODE %1: the run ends with error 13 (Type mismatch): a part starts with % or &"}},
        CheckCase{"CodeWithANegativePartEndsTheRunWithError5", kDe + "\r\n", {"--", "-1FF"}, 3,
                  {"CODE -1FF: the run ends with error 5 (Illegal function call): a part is no byte value"}},
        CheckCase{"EmptyTextIsDeletedByTheTool", "", {}, 1,
                  {"The text is empty: the tool deletes it, says \"File not found\" and writes nothing"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The count of written lines is the tool's own on every text above that has a code.
TEST(CheckWritten, IsTheToolsOwnLineCount) {
  // No expected counts are listed, because the tool's own run supplies them. Each entry needs a
  // code, as words[0] is used unchecked. The last one searches for two blanks, the same byte that
  // pads the context lines.
  for (const CheckCase& c : std::vector<CheckCase>{
           {"", kDe + kRen + "\n" + kRen + kDe + "\r\n" + kDe, {"B5C4"}, 0, {}},
           {"", "a " + kDiYi + "\r\n" + kDe + kDe + "\r" + kDe + "\n\r" + kDe + "\r\n", {"B5C4"}, 0, {}},
           {"", kDe + "\r\n\x1A" + kDe + "\r\n", {"B5C4"}, 0, {}},
           {"", kDe + "\r\n" + Repeated(kDe, 16347) + "AB\r\n" + kDe + "\r\n", {"B5C4"}, 0, {}},
           {"", "A\xB0\xB0\xB0\r\n\xB0\xB0\xB0\xB0\xB0\r\n", {"B0B0"}, 0, {}},
           {"", kDe + std::string(3, '\0') + kRen + kRen + "\n" + std::string(1, '\0') + "\r" + kRen + "\r\n",
            {"C8CB"}, 0, {}},
           {"", "  \r\n\r\n", {"2020"}, 0, {}}}) {
    TextFixture fixture(c.text);
    KitResult result = fixture.Check({"IN.TXT", c.words[0]});
    size_t tool = fixture.ToolLines(c.words[0]);
    // Stops before the plural and the list of lines, so it fits both "1 context line" and "2
    // context lines". The report groups digits by commas and to_string does not, so a text added
    // here must give fewer than 1,000 context lines.
    std::string written = "Written: " + std::to_string(tool) + " context line";
    EXPECT_NE(result.out.find("\n" + written), std::string::npos) << written << "\n" << result.out;
  }
}

// A pipe is read in one pass as it comes: the same report as the file's, but for its name.
TEST(CheckWritten, PipeGivesTheFilesReport) {
  if (UnderWine()) GTEST_SKIP() << "a pipe named /dev/stdin is Linux's";
  // Sets off several findings at once, so that the two reports have much to differ in: a marker
  // line, then a line where "A" shifts the 的 at byte 4 and the lone LF at byte 6 shifts the next
  // characters back, leaving the last 的 at 9.
  TextFixture fixture("a " + kDiYi + "\r\n" + kDe + "A" + kDe + "\n" + kRen + kDe + "\r\n");
  KitResult file = fixture.Check({"IN.TXT", "B5C4"});
  KitResult piped = fixture.CheckPiped("B5C4");
  EXPECT_EQ(piped.exit_code, file.exit_code);
  // The first line names the text and so must differ. Its start is checked by itself in both
  // reports before the comparison below drops it.
  ASSERT_EQ(file.out.rfind("Text: IN.TXT,", 0), 0u) << file.out;
  ASSERT_EQ(piped.out.rfind("Text: /dev/stdin,", 0), 0u) << piped.out;
  // From the first line break on, the reports must agree byte for byte, counts and line numbers
  // included.
  EXPECT_EQ(piped.out.substr(piped.out.find('\n')), file.out.substr(file.out.find('\n')));
}

TEST(CheckUsage, BadCommandLinesAndUnreadableTextsAreStatus2) {
  TextFixture fixture("\xB5\xC4\r\n");
  struct Bad {
    std::vector<std::string> words;
    // The start of what standard error must hold. Under Wine the entry for "." ends before the
    // reason, which is left open there.
    std::string message;
  };
  for (const Bad& bad : std::vector<Bad>{
           {{}, "varno1-kit check: check takes TEXT and an optional CODE\n"},
           {{"IN.TXT", "B5C4", "more"}, "varno1-kit check: check takes TEXT and an optional CODE\n"},
           {{"--frobnicate", "IN.TXT"}, "varno1-kit check: unknown option '--frobnicate'\n"},
           {{"--encoding", "utf8", "IN.TXT"}, "varno1-kit check: --encoding takes gbk or big5, not 'utf8'\n"},
           {{"--encoding"}, "varno1-kit check: option '--encoding' needs a value\n"},
           {{"MISSING.TXT"}, "varno1-kit check: cannot read 'MISSING.TXT': No such file or directory\n"},
           {{"."}, UnderWine() ? "varno1-kit check: cannot read '.'" : "varno1-kit check: cannot read '.': it is a directory\n"}}) {
    KitResult result = fixture.Check(bad.words);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    // Compares only as many bytes as the message has, so whatever follows it, such as a usage
    // text, goes unchecked. Output shorter than the message still fails.
    EXPECT_EQ(result.err.substr(0, bad.message.size()), bad.message);
  }
}

TEST(CheckUsage, HelpSaysTheStatusesOnStandardOutput) {
  KitResult result = RunKitBinary({"check", "--help"});
  EXPECT_EQ(result.exit_code, 0);
  // Searching backwards from position 0 can match only at the very start, so the usage line has to
  // come first.
  EXPECT_EQ(result.out.rfind("Usage: varno1-kit check [--encoding gbk|big5] TEXT [CODE]\n", 0), 0u);
  EXPECT_NE(result.out.find("3 the run will end with an error report"), std::string::npos);
}

}  // namespace
}  // namespace varno1::testing
