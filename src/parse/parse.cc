/*
 * Cuts words one by one from the front of a working copy until the array is full or a cut yields
 * nothing.
 */
#include "parse/parse.h"

namespace varno1 {

void ParseWord(std::string& x, std::string_view separators, std::string& word) {
  word.clear();
  size_t start = x.find_first_not_of(separators);
  if (start == std::string::npos) {
    x.clear();
    return;
  }
  size_t end = x.find_first_of(separators, start);
  if (end == std::string::npos) {
    word.assign(x, start);
    x.clear();
    return;
  }
  word.assign(x, start, end - start);
  // With separators space and comma, "ab, cd" gives "ab" and leaves "cd", ready for the next call.
  size_t next = x.find_first_not_of(separators, end);
  if (next == std::string::npos) {
    x.clear();
  } else {
    x.erase(0, next);
  }
}

void ParseLine(std::string_view x, std::string_view separators, std::span<std::string> words) {
  std::string work(x);
  for (std::string& element : words) {
    ParseWord(work, separators, element);
    if (element.empty()) return;
  }
}

}  // namespace varno1
