// Where a block's own lines begin: only after a CR that ends a line whatever came before it.
#include "text/line_ends.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace varno1 {
namespace {

TEST(FirstOwnLineStartTest, OnlyAfterACrThatSurelyEndsALine) {
  const struct {
    std::string block;
    std::optional<size_t> start;
  } cases[] = {
      {"", std::nullopt},
      {"XY", std::nullopt},
      {"\rXY", std::nullopt},          // what came before the first byte is not known
      {"X\r", std::nullopt},           // nor whether a LF follows the last one
      {"X\rY", 2},
      {"X\r\nY", 3},                   // the LF goes with the CR
      {"X\r\n", 3},
      {"X\r\r\n", 2},                  // the second CR starts the next line
      {"\n\rX\rY", 4},                 // a CR right after a LF may be line content
      {"X\n\r\n\rY\rZ", 7},
      {std::string("\0\rY", 3), 2},    // a NUL before the CR is taken and dropped
      {"\r\n\r\n", std::nullopt},      // each CR may follow a LF of its own line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstOwnLineStart(c.block), c.start) << testing::PrintToString(c.block);
  }
}

}  // namespace
}  // namespace varno1
