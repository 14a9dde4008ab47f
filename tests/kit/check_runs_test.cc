// varno1-kit check on a text of several runs of lines, each surveyed and counted on a thread of
// its own: the written count is still the tool's, whatever run the line that stops the tool is in.
#include <gtest/gtest.h>

#include <string>

#include "kit/kit_fixture.h"

namespace varno1::testing {
namespace {

// 的 (B5C4) twice on a line, once after a single byte that shifts it.
const std::string kLine = "\xB5\xC4\xC8\xCB" "A\xB5\xC4\xB5\xC4\r\n";

// About 24 MB: three runs of at least 8 MB each, where the processors allow.
std::string ManyLines(const std::string& inserted, size_t at_line) {
  constexpr size_t kLines = 2'400'000;
  std::string text;
  text.reserve(kLines * kLine.size() + inserted.size());
  for (size_t i = 0; i < kLines; ++i) {
    if (i == at_line) text += inserted;
    text += kLine;
  }
  return text;
}

TEST(CheckRuns, WrittenCountIsTheToolsWhereverTheTextStops) {
  const std::string too_long = std::string(32'696, 'x') + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    size_t written;
    const char* shown;
  } cases[] = {
      {"whole", ManyLines("", 0), 2'400'000, "2,400,000"},
      {"a line too long in the last run", ManyLines(too_long, 2'000'000), 2'000'000, "2,000,000"},
      {"a line too long in the first run", ManyLines(too_long, 10), 10, "10"},
      {"a 0x1A in the middle run", ManyLines("\x1A", 1'200'000), 1'200'000, "1,200,000"},
  };
  for (const Case& c : cases) {
    TextFixture fixture(c.text);
    KitResult result = fixture.Check({"IN.TXT", "B5C4"});
    EXPECT_NE(result.out.find(std::string("\nWritten: ") + c.shown + " context line"), std::string::npos)
        << c.name << "\n" << result.out;
    EXPECT_EQ(fixture.ToolLines("B5C4"), c.written) << c.name;
  }
}

}  // namespace
}  // namespace varno1::testing
