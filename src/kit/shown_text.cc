/*
 * Formats bytes and numbers as readable text: double-byte strings as UTF-8 with hex escapes for
 * what cannot be shown, counts with commas, and a character's code as four hex digits.
 */
#include "kit/shown_text.h"

#include <cstdio>

#include "host/character_encoder.h"

namespace varno1::kit {

std::string ShownText(std::string_view bytes, host::DoubleByteEncoding encoding) {
  const host::CharacterTable& table = host::DoubleByteTable(encoding);
  std::string shown;
  for (size_t i = 0; i < bytes.size();) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (i + 1 < bytes.size() && byte >= 0x80) {
      char32_t c = table[byte << 8 | static_cast<unsigned char>(bytes[i + 1])];
      std::string text = c != 0 ? host::OnTerminal(c).bytes : "";
      if (!text.empty()) {
        shown += text;
        i += 2;
        continue;
      }
    }
    // A lead byte whose pair gives no text also lands here and is escaped alone; its trail is then
    // read afresh.
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      // Four characters, as in \x8F, and the terminating NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
    ++i;
  }
  return shown;
}

std::string Grouped(uint64_t number) {
  std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 gets them at i = 1 and
    // 4, giving 1,234,567.
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Needs at least two bytes; 0xB0 0xA1 gives B0A1.
std::string CodeDigits(std::string_view two_bytes) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%02X%02X", static_cast<unsigned char>(two_bytes[0]),
                static_cast<unsigned char>(two_bytes[1]));
  return digits;
}

}  // namespace varno1::kit
