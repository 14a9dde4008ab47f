// A plain model of the scan over in-memory text, for the tests and the fuzz target that hold
// the block scanner to it: lines split byte by byte, each padded and searched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/padded_line.h"

namespace varno1 {

// The lines of a text as reading takes them: CR ends a line unless a LF came just before it,
// a LF right after the CR goes with it, NUL is dropped, the last line needs no line end.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  char before = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    open = true;
    if (c == '\r' && before != '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      before = 0;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    before = c;
    if (c != '\0') line += c;
  }
  if (open) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> RunModel(std::string_view key, std::string_view text) {
  std::vector<std::string> out;
  std::string tag;
  for (const std::string& line : SplitLines(text)) {
    std::string padded = std::string(36, ' ') + line + std::string(36, ' ');
    if (!line.empty() && line[0] == 'a') tag = padded.substr(38, 4);
    size_t width = tag.empty() ? 80 : 76;
    ForEachWrittenOccurrence(padded, key, [&](size_t m) {
      out.push_back(padded.substr(m - 37, width) + tag);
    });
  }
  return out;
}

}  // namespace varno1
