// The key step through the binary: the character's code on the command line, or the prompt
// answered from redirected standard input; the exact standard output and the exit code.
#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"
#include "unit/spelled_name.h"

namespace varno1::testing {
namespace {

const std::string kAsked = "What character do you want to find? ";
// What the run writes once the key is set and the scan begins.
const std::string kAfterKey = kProgress;

// Only the key differs between cases; the input file is the same in each run. With no stdin_bytes,
// standard input is an empty file, so a run that asked after all would meet its end instead of
// waiting.
ToolResult RunWithFiles(const TempDir& dir, std::vector<std::string> arguments,
                        const std::string& stdin_bytes = "") {
  dir.Write("in.txt", "\xB0\xA1 text\r\n");
  return dir.Run({.arguments = std::move(arguments), .stdin_bytes = stdin_bytes});
}

struct CodeCase {
  const char* nei_ma;
  int exit_code;
  std::string after_banner;
};

class CodeCases : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeCases, NeedNoPromptOrEndWithTheirReport) {
  const CodeCase& c = GetParam();
  TempDir dir;
  ToolResult result = RunWithFiles(dir, {"in.txt", "out.txt", c.nei_ma});
  EXPECT_EQ(result.exit_code, c.exit_code);
  // The banner takes the code as the table spells it. kAsked stands nowhere in the expected bytes,
  // so a prompt fails the case.
  EXPECT_EQ(result.stdout_bytes,
            Banner(std::string("IN.TXT OUT.TXT ") + c.nei_ma) + c.after_banner);
}

// Rows with the same message and exit code still differ in the second part of their report, 0150
// for -1FF and 0164 for FF-F, so mixing up the two refusals fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeCases,
    ::testing::Values(CodeCase{"B0A1", 0, kAfterKey}, CodeCase{"1G2H", 0, kAfterKey},
                      CodeCase{"+1FF", 0, kAfterKey}, CodeCase{"-0FF", 0, kAfterKey},
                      CodeCase{"#123", 0, kAfterKey},
                      CodeCase{"-1FF", 5, Report("Illegal function call", "0150")},
                      CodeCase{"FF-F", 5, Report("Illegal function call", "0164")},
                      CodeCase{"%123", 13, Report("Type mismatch", "0127")},
                      CodeCase{"-1&&", 13, Report("Type mismatch", "013B")}),
    [](const auto& info) { return Spelled(info.param.nei_ma); });

struct TypedCase {
  const char* name;
  std::string typed;
  int exit_code;
  std::string after_prompt;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of TypedCase.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedCases : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCases, AnswerThePrompt) {
  const TypedCase& c = GetParam();
  TempDir dir;
  ToolResult result = RunWithFiles(dir, {"in.txt", "out.txt"}, c.typed);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT") + kAsked + c.after_prompt);
}

// Ends with the prompt again, so an answer refused once makes kAsked appear twice. It is built
// from kAsked and must stay below it, as constants of one file are initialized in order.
const std::string kRedo = "\r\n\r\nRedo from start\r\n" + kAsked;
const std::string kPastEnd = Report("Input past end of file", "0182");

// Some literals are split after a hex escape, as in "\x03" "cd", because the escape would
// otherwise take c and d as further digits. odd_bytes gives its length, 8, since its first byte is
// zero and would end the text at once.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypedCases,
    ::testing::Values(
        TypedCase{"plain", "ab\r", 0, "\r\n" + kAfterKey},
        TypedCase{"cr_lf", "ab\r\n", 0, "\r\n" + kAfterKey},
        TypedCase{"blanks", "  ab  \r", 0, "\r\n" + kAfterKey},
        TypedCase{"refused_then_quoted", "a,b\r\"a,b\"\r", 0, kRedo + "\r\n" + kAfterKey},
        TypedCase{"text_after_quote", "\"ab\"x\r\"ab\"  \r", 0, kRedo + "\r\n" + kAfterKey},
        TypedCase{"empty_line", "\r", 0, "\r\n" + kAfterKey},
        TypedCase{"too_long", std::string(256, 'x') + "\r", 0, "\a\r\n" + kAfterKey},
        TypedCase{"editing_bytes", "a\tb\x1b" "cd\x02\x12" "b\x0e\x1d\x05\b\r", 0, "\r\n" + kAfterKey},
        TypedCase{"empty_input", "", 62, kPastEnd},
        TypedCase{"no_line_end", "ab", 62, kPastEnd},
        TypedCase{"refused_then_end", "a,b\r", 62, kRedo + kPastEnd},
        TypedCase{"break", "ab\x03" "cd\r", 130, "*Break*"},
        TypedCase{"odd_bytes", std::string("\0\x1b\xff\xff\x1b[A\x7f", 8) + "\r", 0, "\r\n" + kAfterKey}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varno1::testing
