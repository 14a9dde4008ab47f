#include "parse/code.h"

#include <cstdint>

namespace varno1 {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsByteValue(int value) { return value >= 0 && value <= 255; }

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
    value = value * 16 + static_cast<uint32_t>(DigitValue(part[at]));
  }
  if (digits == 0 && at < part.size() && (part[at] == '%' || part[at] == '&')) return std::nullopt;
  return static_cast<int>(negative ? 0u - value : value);
}

CodeReading ReadCode(std::string_view code) {
  CodeReading reading;
  reading.high_part = code.substr(0, 2);
  reading.low_part = code.size() < 2 ? code : code.substr(code.size() - 2);
  auto refuse = [&](CodeReading::Refusal refusal, CodeStage stage) {
    reading.refusal = refusal;
    reading.stage = stage;
    return reading;
  };
  std::optional<int> high = ReadHexPart(reading.high_part);
  if (!high) return refuse(CodeReading::Refusal::kTypeMismatch, CodeStage::kReadHighPart);
  std::optional<int> low = ReadHexPart(reading.low_part);
  if (!low) return refuse(CodeReading::Refusal::kTypeMismatch, CodeStage::kReadLowPart);
  if (!IsByteValue(*high)) return refuse(CodeReading::Refusal::kNotAByte, CodeStage::kMakeHighByte);
  if (!IsByteValue(*low)) return refuse(CodeReading::Refusal::kNotAByte, CodeStage::kMakeLowByte);
  reading.key = {static_cast<char>(*high), static_cast<char>(*low)};
  return reading;
}

}  // namespace varno1
