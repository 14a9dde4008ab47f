// The concordance as a user gets it: the exact bytes of the output file for the windows, the
// tags, the keys and the lines at the limits, and a whole run on the sample text against an
// independent model.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

const std::string kProgress = "Processing... patience\r\n";

std::string Spaces(size_t n) { return std::string(n, ' '); }

// The context line of the occurrence at byte k of `line`, taken from the padded line.
std::string ContextLine(const std::string& line, size_t k, const std::string& tag = "") {
  std::string padded = Spaces(36) + line + Spaces(36);
  return padded.substr(k - 1, tag.empty() ? 80 : 76) + tag + "\r\n";
}

struct Scanned {
  int exit_code;
  std::string stdout_bytes;
  std::string output;
};

// A key of two bytes goes in as its code; any other is typed at the prompt.
Scanned RunScan(const std::string& input, const std::string& key) {
  TempDir dir;
  dir.Write("in.txt", input);
  ToolRun run;
  if (key.size() == 2) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string code;
    for (unsigned char c : key) code += {kHex[c >> 4], kHex[c & 15]};
    run.arguments = {"in.txt", "out.txt", code};
  } else {
    run.arguments = {"in.txt", "out.txt"};
    run.stdin_bytes = key + "\r\n";
  }
  ToolResult result = dir.Run(run);
  return {result.exit_code, result.stdout_bytes, dir.Read("OUT.TXT")};
}

std::string Output(const std::string& input, const std::string& key) {
  Scanned scanned = RunScan(input, key);
  EXPECT_EQ(scanned.exit_code, 0) << scanned.stdout_bytes;
  return scanned.output;
}

const std::string kLine20 = "ABCDxyEFGHIJKLMNOPQR";  // 20 bytes, the key "xy" at bytes 5 and 6

TEST(Scan, WorkedExampleWithoutAndWithATag) {
  EXPECT_EQ(Output(kLine20 + "\r\n", "xy"),
            Spaces(32) + "ABCD" + "xy" + "EFGHIJKLMNOPQR" + Spaces(28) + "\r\n");
  EXPECT_EQ(Output("a TAG!\r\n" + kLine20 + "\r\n", "xy"),
            Spaces(32) + "ABCD" + "xy" + "EFGHIJKLMNOPQR" + Spaces(24) + "TAG!" + "\r\n");
}

TEST(Scan, OccurrenceAtAnEvenByteWritesNothing) {
  EXPECT_EQ(Output("ABCDExyFGH\r\n", "xy"), "");
}

struct WindowCase {
  size_t k;       // where the key starts in a line of 30 bytes
  size_t untagged;  // window length without a tag
  size_t tagged;    // window length with one (the tag follows)
};

class WindowLengths : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowLengths, FollowTheDistanceToTheEndOfTheLine) {
  const WindowCase& c = GetParam();
  std::string line(30, '.');
  line.replace(c.k - 1, 2, "xy");
  std::string untagged = Output(line + "\r\n", "xy");
  EXPECT_EQ(untagged, ContextLine(line, c.k));
  EXPECT_EQ(untagged.size(), c.untagged + 2);
  EXPECT_EQ(untagged.substr(36, 2), "xy");
  std::string tagged = Output("aXTAG!\r\n" + line + "\r\n", "xy");
  EXPECT_EQ(tagged, ContextLine(line, c.k, "TAG!"));
  EXPECT_EQ(tagged.size(), c.tagged + 4 + 2);
}

// L = 30: k <= L-7 gives 80; L-6 .. L-3 give 73 + L - k; L-2 gives 75; L-1 gives 74.
INSTANTIATE_TEST_SUITE_P(Lengths, WindowLengths,
                         ::testing::Values(WindowCase{1, 80, 76}, WindowCase{23, 80, 76},
                                           WindowCase{25, 78, 76}, WindowCase{27, 76, 76},
                                           WindowCase{29, 74, 74}),
                         [](const auto& info) { return "KeyAtByte" + std::to_string(info.param.k); });

TEST(Scan, MarkerLinesSetTheTagForThemselvesAndTheLinesAfter) {
  std::string input =
      "xy before any marker\r\n"
      "a\r\n"                    // a tag of four spaces
      "xy under the blank tag\r\n"
      "AXxy not a marker\r\n"
      " axy not a marker either\r\n"
      "axTAG.xy its own line\r\n"  // bytes 3 to 6 are the tag
      "xy carried\r\n";
  EXPECT_EQ(Output(input, "xy"),
            ContextLine("xy before any marker", 1) +
                ContextLine("xy under the blank tag", 1, "    ") +
                ContextLine("AXxy not a marker", 3, "    ") +
                ContextLine(" axy not a marker either", 3, "    ") +
                ContextLine("axTAG.xy its own line", 7, "TAG.") +
                ContextLine("xy carried", 1, "TAG."));
}

TEST(Scan, EmptyKeyGivesALineForEveryOddPositionOfThePaddedLine) {
  std::string line = "ABCDE";  // L = 5: positions 37, 39, ..., 77
  std::string expected;
  std::string padded = Spaces(36) + line + Spaces(36);
  for (size_t m = 37; m <= 5 + 72; m += 2) expected += padded.substr(m - 37, 80) + "\r\n";
  EXPECT_EQ(Output(line + "\r\n", ""), expected);
}

TEST(Scan, TwoSpaceKeyOnAnEmptyLineFindsTheTrailingMargin) {
  std::string expected;
  for (size_t length = 72; length >= 38; length -= 2) expected += Spaces(length) + "\r\n";
  EXPECT_EQ(Output("\r\n", "  "), expected);
}

struct KeyCase {
  std::string name;
  std::string line;
  std::string key;
  std::vector<size_t> written;  // bytes of the line whose occurrences are written
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, WriteEveryAlignedOccurrence) {
  const KeyCase& c = GetParam();
  std::string expected;
  for (size_t k : c.written) expected += ContextLine(c.line, k);
  EXPECT_EQ(Output(c.line + "\r\n", c.key), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"OneByteOddAndEven", "QxQxxQ", "x", {5}},
        KeyCase{"OneByteRunFromAnOddByte", "xxx...", "x", {1, 3}},
        // Mended: after an unwritten occurrence the search goes on one byte later.
        KeyCase{"OneByteRunFromAnEvenByte", ".xxxx.", "x", {3, 5}},
        KeyCase{"PairAfterAMisalignedPair", ".XXX..", "XX", {3}},
        KeyCase{"PairRunFromAnOddByte", "XXX...", "XX", {1}},
        KeyCase{"ThreeBytesOverlappingTwoApart", "XYXYXYXY", "XYX", {1, 3, 5}},
        KeyCase{"FourBytesOverlappingTwoApart", "..abababab", "abab", {3, 5, 7}},
        KeyCase{"KeyRunningIntoTheMargin", "....x", "x  ", {5}},
        KeyCase{"KeyLongerThanThePaddedLine", "ab", std::string(80, 'a'), {}}),
    [](const auto& info) { return info.param.name; });

TEST(Scan, LongestScannedLineAndOneByteMore) {
  std::string longest(32695, '.');
  longest.replace(32692, 2, "xy");
  EXPECT_EQ(Output(longest + "\r\n", "xy"), ContextLine(longest, 32693));

  std::string too_long(32696, '.');
  Scanned scanned = RunScan("xy first\r\n" + too_long + "\r\nxy never\r\n", "xy");
  EXPECT_EQ(scanned.exit_code, 5);
  EXPECT_EQ(scanned.output, ContextLine("xy first", 1));
  EXPECT_NE(scanned.stdout_bytes.find(kProgress + "\r\nIllegal function call in module VARNO1IN"),
            std::string::npos)
      << scanned.stdout_bytes;
}

TEST(Scan, ProgressIsShownOnceEvenWhenNothingIsFound) {
  Scanned scanned = RunScan("no key here\r\nnor here\r\n", "xy");
  EXPECT_EQ(scanned.exit_code, 0);
  EXPECT_EQ(scanned.output, "");
  EXPECT_EQ(scanned.stdout_bytes.find(kProgress), scanned.stdout_bytes.size() - kProgress.size());
  EXPECT_EQ(scanned.stdout_bytes.find(kProgress), scanned.stdout_bytes.rfind(kProgress));
}

// Sanitizers reserve far more address space than any limit below leaves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Under a limit on its memory the run starts as many scanning threads as fit, or none, and
// writes the whole concordance; when even that does not fit it ends with its report for the
// memory it could not have, the lines before kept whole. Never a crash.
TEST(Scan, UnderAMemoryLimitFewerThreadsOrAReport) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory does not fit the limits";
  std::string input;
  for (int i = 0; input.size() < 3 << 20; ++i) {
    if (i % 40 == 0) input += "aT" + std::to_string(i % 100) + " marker\r\n";
    input += std::string(static_cast<size_t>(i % 150), '.') + "xy and more\r\n";
  }
  TempDir dir;
  dir.Write("in.txt", input);
  ToolRun run;
  run.arguments = {"in.txt", "out.txt", "7879"};
  ASSERT_EQ(dir.Run(run).exit_code, 0);
  const std::string whole = dir.Read("OUT.TXT");
  for (long mib : {2, 3, 4, 6, 10, 18, 26, 36, 60}) {
    std::filesystem::remove(dir.Path("OUT.TXT"));
    run.address_space_limit = mib << 20;
    ToolResult result = dir.Run(run);
    std::string output = dir.Exists("OUT.TXT") ? dir.Read("OUT.TXT") : "";
    if (result.exit_code == 0) {
      EXPECT_EQ(output, whole) << mib << " MiB";
      continue;
    }
    EXPECT_TRUE(result.exit_code == 7 || result.exit_code == 14)
        << mib << " MiB: exit " << result.exit_code << ", " << result.stdout_bytes;
    EXPECT_NE(result.stdout_bytes.find("Out of"), std::string::npos) << result.stdout_bytes;
    EXPECT_EQ(whole.compare(0, output.size(), output), 0) << mib << " MiB";
    EXPECT_TRUE(output.empty() || output.ends_with("\r\n")) << mib << " MiB";
  }
}

}  // namespace
}  // namespace varno1::testing
