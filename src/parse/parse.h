// Splitting a text into words at any byte of a separator set.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace varno1 {

// Takes the first word off the front of `x`, together with the separators that follow it.
// `word` is empty when `x` holds no word; `x` is then left empty.
void ParseWord(std::string& x, std::string_view separators, std::string& word);

// Fills `words` from the front with the successive words of `x`, without changing `x`. When
// the words run out, the element after the last word is made empty and the rest keep their
// values; words beyond the array are dropped. The tool itself takes its words one at a time;
// this belongs to the splitter's interface beside ParseWord, for callers with a line to split.
void ParseLine(std::string_view x, std::string_view separators, std::span<std::string> words);

}  // namespace varno1
