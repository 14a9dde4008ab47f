/*
 * Reads a sign and hexadecimal digits into an unsigned value, and applies the sign last.
 */
#include "tool/hex.h"

#include <cstdint>

namespace varno1 {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<int> ReadHexPart(std::string_view part) {
  size_t at = 0;
  bool negative = false;
  if (at < part.size() && (part[at] == '+' || part[at] == '-')) {
    negative = part[at] == '-';
    ++at;
  }
  // Unsigned, so that a long run of digits wraps instead of overflowing.
  uint32_t value = 0;
  size_t digits = 0;
  for (; at < part.size() && DigitValue(part[at]) >= 0; ++at, ++digits) {
    // For "1F" the value goes from 1 to 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<uint32_t>(DigitValue(part[at]));
  }
  // So "%" and "-%" give no value, while "1%" gives 1.
  if (digits == 0 && at < part.size() && (part[at] == '%' || part[at] == '&')) return std::nullopt;
  // For "-1", 0u - 1 wraps to 0xFFFFFFFF, which becomes -1 as an int.
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace varno1
