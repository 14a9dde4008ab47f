/*
 * Takes the tool's third word from an operand and checks words for four hexadecimal digits. The
 * check accepts capitals only, which TakeCode has already produced.
 */
#include "kit/tool_code.h"

#include "parse/parse.h"

namespace varno1::kit {

ToolCode TakeCode(const std::string& operand) {
  std::string tail = operand;
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  // An operand of spaces alone gives npos here, which erases the whole string.
  tail.erase(0, tail.find_first_not_of(' '));
  ToolCode code;
  ParseWord(tail, " ,", code.word);
  code.cut = !tail.empty();
  return code;
}

bool IsFourDigits(const std::string& word) {
  return word.size() == 4 && word.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace varno1::kit
