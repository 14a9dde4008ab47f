// A CODE operand as the tool would take it for its third word: letters a-z in capitals, the
// word up to the first space or comma.
#pragma once

#include <string>

namespace varno1::kit {

struct ToolCode {
  std::string word;
  bool cut = false;  // the operand held more than that word
};

ToolCode TakeCode(const std::string& operand);

// The word holds four hexadecimal digits and nothing else.
bool IsFourDigits(const std::string& word);

}  // namespace varno1::kit
