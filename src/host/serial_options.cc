/*
 * Splits the text at commas and lets each word overwrite one default by its position, so "1200,,8"
 * gives 1200, E, 8, 1. The first bad word ends the parse with nothing, and empty text gives all
 * the defaults.
 */
#include "host/serial_options.h"

#include <charconv>

namespace varno1::host {
namespace {

// The whole word must be digits, with an optional minus: "12x" fails, as does a number too large
// for int.
std::optional<int> ParseNumber(std::string_view word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool SetWord(SerialOptions& options, int index, std::string_view word) {
  if (word.empty()) return true;
  if (index == 1) {
    if (word.size() != 1 || std::string_view("NEOneo").find(word[0]) == std::string_view::npos) return false;
    // Clearing bit 0x20 makes an ASCII letter a capital: 'n' (0x6E) becomes 'N' (0x4E).
    options.parity = static_cast<char>(word[0] & ~0x20);
    return true;
  }
  std::optional<int> number = ParseNumber(word);
  if (!number) return false;
  switch (index) {
    case 0:
      options.speed = *number;  // the port says which speeds it has
      return *number > 0;
    case 2:
      options.data_bits = *number;
      return *number >= 5 && *number <= 8;
    default:
      options.stop_bits = *number;
      return *number == 1 || *number == 2;
  }
}

}  // namespace

std::optional<SerialOptions> ParseSerialOptions(std::string_view text) {
  SerialOptions options;
  for (int index = 0;; ++index) {
    size_t comma = text.find(',');
    // The index test comes first, so a fifth word fails even when empty, as after a trailing
    // comma.
    if (index > 3 || !SetWord(options, index, text.substr(0, comma))) return std::nullopt;
    if (comma == std::string_view::npos) return options;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace varno1::host
