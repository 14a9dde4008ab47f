// The options after a serial port's device word: "speed,parity,data,stop", each word may be
// left out (300, E, 7 and 1 stand in for them).
#pragma once

#include <optional>
#include <string_view>

namespace varno1::host {

struct SerialOptions {
  int speed = 300;
  char parity = 'E';  // N, E or O
  int data_bits = 7;  // 5 to 8
  int stop_bits = 1;  // 1 or 2
};

// Nothing when a word is not a speed, N/E/O, 5 to 8 data bits or 1 or 2 stop bits, or when
// there are more than four words.
std::optional<SerialOptions> ParseSerialOptions(std::string_view options);

}  // namespace varno1::host
