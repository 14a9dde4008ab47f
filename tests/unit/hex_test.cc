#include "tool/hex.h"

#include <gtest/gtest.h>

#include <climits>

#include "unit/spelled_name.h"

namespace varno1 {
namespace {

struct HexCase {
  const char* part;
  std::optional<int> value;
};

class HexCases : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexCases, ReadsThePart) { EXPECT_EQ(ReadHexPart(GetParam().part), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Cases, HexCases,
    ::testing::Values(HexCase{"B0", 0xB0}, HexCase{"b0", 0xB0}, HexCase{"fF", 0xFF},
                      HexCase{"09", 9}, HexCase{"A", 10},
                      HexCase{"1G", 1},                      // a digit and a non-digit
                      HexCase{"G1", 0},                      // a non-digit first
                      HexCase{"", 0}, HexCase{"+", 0}, HexCase{"-", 0},
                      HexCase{"+1", 1}, HexCase{"-1", -1}, HexCase{"-F", -15}, HexCase{"-0", 0},
                      HexCase{"%1", std::nullopt}, HexCase{"&", std::nullopt},
                      HexCase{"+%", std::nullopt},           // a sign, then no digit
                      HexCase{"1%", 1},                      // a digit was read: no mismatch
                      HexCase{"#1", 0}, HexCase{"!1", 0}, HexCase{" 1", 0}, HexCase{"\t1", 0},
                      HexCase{"\xB0" "1", 0}, HexCase{"g", 0}, HexCase{"++", 0},
                      // Long runs of digits wrap as 32-bit arithmetic does instead of
                      // overflowing a signed value (found by fuzzing).
                      HexCase{"123456789ABCDEF0", static_cast<int>(0x9ABCDEF0u)},
                      HexCase{"80000000", INT_MIN}, HexCase{"-80000000", INT_MIN},
                      HexCase{"FFFFFFFFF", -1}),
    [](const auto& info) { return testing::Spelled(info.param.part); });

}  // namespace
}  // namespace varno1
