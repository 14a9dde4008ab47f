// varno1-kit count: the neighbours of the key on each side, the hits per tag.
#include <gtest/gtest.h>

#include "kit/concordance_files.h"
#include "kit/run_kit.h"

namespace varno1::testing {
namespace {

constexpr std::string_view kKey = "\xD7\xD3";  // 子

// 曰 (D4BB) and 之 (D6AE) as the terminal shows them.
std::string Yue() { return Shown("\xE6\x9B\xB0", "\xD4\xBB"); }
std::string Zhi() { return Shown("\xE4\xB9\x8B", "\xD6\xAE"); }

// Each test gets a new fixture, and so a directory of its own with the same five lines in c.out,
// which Run counts.
class Count : public ::testing::Test {
 protected:
  // Counted by hand, the right neighbours are D4BB 3, D6AE 1 and none 1; the left ones D6AE 3 and
  // ab 2; the tags 0002 3 and 0001 2. A changed line changes the totals in the tests below.
  void SetUp() override {
    directory_.Write("c.out", Joined({
                                  ContextRecord("\xD6\xAE", kKey, "\xD4\xBB", "0001"),  // 之子曰
                                  ContextRecord("ab", kKey, "\xD4\xBB", "0001"),        // ab子曰
                                  ContextRecord("\xD6\xAE", kKey, "\xD6\xAE", "0002"),  // 之子之
                                  ContextRecord("ab", kKey, "", "0002"),                // the key ends the window
                                  ContextRecord("\xD6\xAE", kKey, "\xD4\xBB", "0002"),  // 之子曰
                              }));
  }
  // The test's options go between the subcommand and the file name.
  KitResult Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "count");
    arguments.push_back("c.out");
    return RunKitBinary(arguments, "", directory_.path());
  }
  TemporaryDirectory directory_;
};

// Two entries have one hit each: the missing neighbour has an empty code, which sorts before D6AE.
// --tags keeps the tag out of the right context; in the fourth line the tag's bytes come straight
// after the key.
TEST_F(Count, RightNeighboursMostFrequentFirstTiesByBytes) {
  KitResult result = Run({"--tags"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "count  code  character\n"
                        "    3  D4BB  " + Yue() + "\n"
                        "    1        (none)\n"
                        "    1  D6AE  " + Zhi() + "\n");
  // The cut comes after the ordering, so the tie decides that (none) stays and D6AE goes. The
  // empty code keeps its field, hence the two tabs in a row.
  KitResult top = Run({"--tags", "--top", "2", "--tsv"});
  EXPECT_EQ(top.out, "count\tcode\tcharacter\n3\tD4BB\t" + Yue() + "\n1\t\t(none)\n");
}

// ab is two one-byte letters yet counts as one neighbour, with the code 6162.
TEST_F(Count, LeftNeighbours) {
  KitResult result = Run({"--tags", "--by", "left", "--tsv"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "count\tcode\tcharacter\n3\tD6AE\t" + Zhi() + "\n2\t6162\tab\n");
}

// The code is the tag's four bytes in hexadecimal: "0" is 30 and "2" is 32, so 0002 gives
// 30303032. It comes first by its 3 hits against 2, though 0001 is lower by bytes.
TEST_F(Count, HitsPerTagNeedTheTags) {
  KitResult result = Run({"--tags", "--by", "tag"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "count  code      character\n"
                        "    3  30303032  0002\n"
                        "    2  30303031  0001\n");
  KitResult untagged = Run({"--by", "tag"});
  EXPECT_EQ(untagged.exit_code, 2);
  EXPECT_EQ(untagged.out, "");
  EXPECT_EQ(untagged.err, "varno1-kit count: --by tag needs --tags (the lines carry no tag without it)\n");
}

TEST_F(Count, RefusedValuesAreUsageErrors) {
  for (const auto& arguments : {std::vector<std::string>{"--by", "middle"}, std::vector<std::string>{"--top", "-1"},
                                std::vector<std::string>{"--top", "x"}}) {
    // arguments[0] is the option that the message must name, arguments[1] the refused value that
    // labels a failure.
    KitResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 2) << arguments[1];
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("varno1-kit count: " + arguments[0] + " takes"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace varno1::testing
