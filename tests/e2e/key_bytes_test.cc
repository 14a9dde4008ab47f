// The key's bytes as the scan sees them: each code or typed line finds a line that starts with
// the bytes it should give, so the output file shows that key at byte 37.
#include <gtest/gtest.h>

#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

// The context line of an occurrence at the first byte of `line`, before any marker line.
std::string ContextLineAtStart(const std::string& line) {
  return (std::string(36, ' ') + line + std::string(36, ' ')).substr(0, 80) + "\r\n";
}

struct KeyBytesCase {
  const char* name;
  std::vector<std::string> code;  // empty: the key is typed
  std::string typed;
  std::string key;
};

void PrintTo(const KeyBytesCase& c, std::ostream* os) { *os << c.name; }

class KeyBytes : public ::testing::TestWithParam<KeyBytesCase> {};

TEST_P(KeyBytes, AreWhatTheScanLooksFor) {
  const KeyBytesCase& c = GetParam();
  TempDir dir;
  const std::string line = c.key + "zz";
  dir.Write("in.txt", "other line\r\n" + line + "\r\n");
  std::vector<std::string> arguments{"in.txt", "out.txt"};
  arguments.insert(arguments.end(), c.code.begin(), c.code.end());
  ToolResult result = dir.Run({.arguments = arguments, .stdin_bytes = c.typed});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextLineAtStart(line));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyBytes,
    ::testing::Values(KeyBytesCase{"b0a1", {"b0a1"}, "", "\xB0\xA1"},
                      KeyBytesCase{"one_part_twice", {"41"}, "", "AA"},
                      KeyBytesCase{"one_byte_code", {"A"}, "", "\n\n"},
                      KeyBytesCase{"shared_middle", {"ABC"}, "", "\xAB\xBC"},
                      KeyBytesCase{"middle_unused", {"12CD56"}, "", "\x12\x56"},
                      KeyBytesCase{"digit_then_other", {"1G2H"}, "", "\x01\x02"},
                      KeyBytesCase{"plus_sign", {"+1FF"}, "", "\x01\xFF"},
                      KeyBytesCase{"typed_as_is", {}, "  xB  \r", "xB"},
                      KeyBytesCase{"typed_tab", {}, "x\tb\r", "x       b"},
                      KeyBytesCase{"typed_quoted_comma", {}, "\"x,b\"\r", "x,b"},
                      KeyBytesCase{"typed_double_byte", {}, "\xD7\xD3\r", "\xD7\xD3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varno1::testing
