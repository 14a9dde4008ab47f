// The command line as the user meets it: the banner, the words and the usage text.
#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

const std::string kUsage =
    "\r\nUsage: VARNO1 inFileName.ext outFileName.ext NeiMa\r\n"
    "Will ask for input if no NeiMa specified\r\n";

TEST(Arguments, NoArgumentsGiveBannerAndUsageAndTouchNoFile) {
  TempDir dir;
  ToolResult result = dir.Run({});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("") + kUsage);
  // Spelled out in full, so that Banner and kUsage, which the other tests build on, are checked
  // against plain text.
  EXPECT_EQ(result.stdout_bytes,
            "\r\nVARNO1IN \r\n\r\n\r\nUsage: VARNO1 inFileName.ext outFileName.ext NeiMa\r\n"
            "Will ask for input if no NeiMa specified\r\n");
}

struct UsageCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string banner_tail;
};

class UsageCases : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageCases, FewerThanTwoWordsGiveTheUsageText) {
  TempDir dir;
  ToolResult result = dir.Run({.arguments = GetParam().arguments});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner(GetParam().banner_tail) + kUsage);
}

// A comma alone is no file name, a tab does not part words, and a CR cuts off all that follows it,
// so each run lacks an output name. The lone space after in.txt adds to the joining space, hence
// two at the banner's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageCases,
    ::testing::Values(UsageCase{"OneWord", {"in.txt"}, "IN.TXT"},
                      UsageCase{"CommasOnly", {",", ","}, ", ,"},
                      UsageCase{"TabJoinsTwoNames", {"a\tb"}, "A\tB"},
                      UsageCase{"LeadingSpacesAreNotShown", {"   "}, ""},
                      UsageCase{"TrailingSpacesAreShown", {"in.txt", " "}, "IN.TXT  "},
                      UsageCase{"TailStopsAtCr", {"in\rout", "x"}, "IN"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Arguments, BannerShowsTheTailInCapitals) {
  TempDir dir;
  ToolResult result = dir.Run({.arguments = {"in.txt", "out.txt", "4e00"}});
  // The first 34 bytes are the whole banner; in.txt does not exist here, so an error report
  // follows it.
  EXPECT_EQ(result.stdout_bytes.substr(0, 34), "\r\nVARNO1IN IN.TXT OUT.TXT 4E00\r\n\r\n");
}

// The heading takes 9 columns: 71 more fill a line of 80, and 72 would pass it, so the tail moves
// down whole.
TEST(Arguments, TailOf72BytesStartsOnTheNextLine) {
  TempDir dir;
  std::string tail71(71, 'X');
  EXPECT_EQ(dir.Run({.arguments = {tail71}}).stdout_bytes, Banner(tail71) + kUsage);
  std::string tail72(72, 'X');
  EXPECT_EQ(dir.Run({.arguments = {tail72}}).stdout_bytes,
            "\r\nVARNO1IN \r\n" + tail72 + "\r\n\r\n" + kUsage);
}

// The heading is already out when the tail proves too long, so the report follows it, at the
// offset of reading the command tail.
TEST(Arguments, TailLongerThanAByteStringEndsWithError5) {
  TempDir dir;
  ToolResult result = dir.Run({.arguments = {std::string(32768, 'y')}});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.stdout_bytes,
            "\r\nVARNO1IN \r\nIllegal function call in module VARNO1IN at address 1A3F:0024\r\n");
}

// Leading spaces are dropped from the value, and one of spaces alone writes nothing, not even a
// line end.
TEST(Arguments, No87ValueIsWrittenFirst) {
  TempDir dir;
  ToolResult result = dir.Run({.environment = {{"NO87", "  x"}}});
  EXPECT_EQ(result.stdout_bytes, "x\r\n" + Banner("") + kUsage);
  EXPECT_EQ(dir.Run({.environment = {{"NO87", "   "}}}).stdout_bytes, Banner("") + kUsage);
}

}  // namespace
}  // namespace varno1::testing
