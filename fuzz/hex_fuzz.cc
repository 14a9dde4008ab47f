// The hexadecimal key reader: any part gives the value of the plain reading (a sign, then the
// digits as long as they follow one another, ignoring the rest), and no value only when no
// digit came before a "%" or "&". Then the whole key from any NeiMa word: two bytes, or one
// of the errors the key may end the run with.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "tool/hex.h"
#include "tool/key.h"
#include "runtime/errors.h"

namespace varno1::fuzz {
namespace {

// The digits' value as 32-bit arithmetic wraps it (digits beyond the eighth shift out).
struct PlainReading {
  bool no_value = false;
  uint32_t value = 0;
};

PlainReading ReadPlainly(std::string_view part) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  PlainReading reading;
  size_t at = 0;
  bool negative = false;
  if (at < part.size() && (part[at] == '+' || part[at] == '-')) negative = part[at++] == '-';
  size_t first_digit = at;
  for (; at < part.size(); ++at) {
    char c = part[at] >= 'a' && part[at] <= 'f' ? static_cast<char>(part[at] - 'a' + 'A') : part[at];
    size_t digit = kDigits.find(c);
    if (digit == std::string_view::npos) break;
    reading.value = reading.value * 16 + static_cast<uint32_t>(digit);
  }
  if (negative) reading.value = 0u - reading.value;
  reading.no_value = at == first_digit && at < part.size() && (part[at] == '%' || part[at] == '&');
  return reading;
}

void CheckHexPart(std::string_view part) {
  PlainReading expected = ReadPlainly(part);
  std::optional<int> value = ReadHexPart(part);
  FUZZ_CHECK(value.has_value() == !expected.no_value);
  if (value) FUZZ_CHECK(static_cast<uint32_t>(*value) == expected.value);
}

void CheckKey(const std::string& nei_ma) {
  testing::FakeHost host;
  Runtime runtime(host);
  std::optional<testing::RunEnded> ended =
      testing::EndOf([&] { FUZZ_CHECK(SetKey(runtime, nei_ma).size() == 2); });
  if (ended) FUZZ_CHECK(ended->exit_code == kIllegalFunctionCall || ended->exit_code == kTypeMismatch);
}

}  // namespace
}  // namespace varno1::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  varno1::fuzz::CheckHexPart(bytes);
  if (!bytes.empty()) varno1::fuzz::CheckKey(bytes);
  return 0;
}
