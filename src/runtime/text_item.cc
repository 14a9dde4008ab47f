/*
 * Parses one typed line by moving a single index past the blanks, the item and its closing quote,
 * then checking what is left.
 */
#include "runtime/text_item.h"

namespace varno1 {
namespace {

size_t SkipBlanks(std::string_view line, size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

}  // namespace

std::optional<ByteString> ParseTextItem(std::string_view line) {
  size_t at = SkipBlanks(line, 0);
  ByteString item;
  if (at < line.size() && line[at] == '"') {
    size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) close = line.size();
    item = line.substr(at + 1, close - at - 1);
    at = close < line.size() ? close + 1 : close;
  } else {
    size_t end = line.find(',', at);
    if (end == std::string_view::npos) end = line.size();
    item = line.substr(at, end - at);
    // An empty item gives npos, and npos + 1 wraps to 0, so the erase stays in range.
    item.erase(item.find_last_not_of(' ') + 1);
    at = end;
  }
  if (SkipBlanks(line, at) != line.size()) return std::nullopt;
  return item;
}

}  // namespace varno1
