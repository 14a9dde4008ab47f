/*
 * Checks ParseSerialOptions on comma-separated speed, parity, data bits and stop bits: one table
 * compares the parsed fields, the other expects no result.
 */
#include "host/serial_options.h"

#include <gtest/gtest.h>

namespace varno1::host {
namespace {

TEST(SerialOptions, WordsLeftOutKeepTheirDefaults) {
  struct Case {
    const char* text;
    int speed;
    char parity;
    int data_bits;
    int stop_bits;
  };
  // An empty word between commas counts as left out: ",o,,2" keeps speed 300 and 7 data bits, and
  // its small o comes back as 'O'.
  for (const Case& c : {Case{"", 300, 'E', 7, 1}, Case{"9600", 9600, 'E', 7, 1}, Case{"9600,N,8,1", 9600, 'N', 8, 1},
                        Case{",o,,2", 300, 'O', 7, 2}, Case{"1200,,5", 1200, 'E', 5, 1}}) {
    std::optional<SerialOptions> options = ParseSerialOptions(c.text);
    ASSERT_TRUE(options) << c.text;
    EXPECT_EQ(options->speed, c.speed) << c.text;
    EXPECT_EQ(options->parity, c.parity) << c.text;
    EXPECT_EQ(options->data_bits, c.data_bits) << c.text;
    EXPECT_EQ(options->stop_bits, c.stop_bits) << c.text;
  }
}

TEST(SerialOptions, WordsThePortCannotTakeAreRefused) {
  // "96OO" ends in two letters O, so leading digits alone do not make a speed.
  for (const char* text : {"fast", "0", "9600,X", "9600,N,9", "9600,N,8,3", "9600,N,8,1,RS", "96OO", "-1"}) {
    EXPECT_FALSE(ParseSerialOptions(text)) << text;
  }
}

}  // namespace
}  // namespace varno1::host
