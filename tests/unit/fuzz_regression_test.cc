// Inputs the fuzz targets found faults with, kept as cases so that the faults stay mended.
#include <gtest/gtest.h>

#include <climits>

#include "tool/hex.h"

namespace varno1 {
namespace {

// A long run of digits used to overflow a signed value (undefined behaviour); it now wraps as
// 32-bit arithmetic does, and the short parts the key reads keep their values.
TEST(FuzzRegression, LongHexPartsWrapInsteadOfOverflowing) {
  struct Case {
    const char* part;
    int value;
  };
  const Case cases[] = {
      {"123456789ABCDEF0", static_cast<int>(0x9ABCDEF0u)},
      {"80000000", INT_MIN},
      {"-80000000", INT_MIN},
      {"FFFFFFFFF", -1},
      {"B0", 0xB0},
      {"-1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(ReadHexPart(c.part), c.value);
  }
}

}  // namespace
}  // namespace varno1
