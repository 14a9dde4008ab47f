// Test names spelled from the bytes a case is about, for tables whose rows are named by their
// input: letters and digits stand for themselves, other bytes by a word or their hex value
// (`Spelled("\x1b[1;5C")` is "EscBracket1_5C").
#pragma once

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace varno1::testing {

inline std::string SpelledByte(unsigned char byte) {
  if (std::isalnum(byte) && byte < 0x80) return std::string(1, static_cast<char>(byte));
  switch (byte) {
    case '\0': return "Nul";
    case '\t': return "Tab";
    case '\n': return "Lf";
    case '\r': return "Cr";
    case 0x1b: return "Esc";
    case ' ': return "Space";
    case '!': return "Bang";
    case '#': return "Hash";
    case '%': return "Percent";
    case '&': return "Amp";
    case '+': return "Plus";
    case ',': return "Comma";
    case '-': return "Minus";
    case '.': return "Dot";
    case ';': return "_";  // keeps the parameters of a long sequence apart
    case '[': return "Bracket";
    case '~': return "Tilde";
    default: {
      char hex[4];
      std::snprintf(hex, sizeof hex, "x%02X", byte);
      return hex;
    }
  }
}

inline std::string Spelled(std::string_view bytes) {
  if (bytes.empty()) return "Empty";
  std::string name;
  for (char byte : bytes) name += SpelledByte(static_cast<unsigned char>(byte));
  return name;
}

}  // namespace varno1::testing
