/*
 * Builds expected results in two independent steps: raw file bytes become lines, and those lines
 * become fixed-width windows around each key hit, while a separate function overlays new text on
 * old file bytes. No state outlives a call.
 */
#include "reference.h"

#include <algorithm>

namespace varno1::fuzz {

ReferenceLines SplitLines(std::string_view file, size_t longest) {
  ReferenceLines result;
  std::string_view data = file.substr(0, file.find('\x1a'));
  size_t at = 0;
  while (at < data.size()) {
    std::string line;
    char before = 0;  // the byte taken just before, for this line
    while (at < data.size()) {
      char byte = data[at++];
      if (byte == '\r' && before != '\n') {
        if (at < data.size() && data[at] == '\n') ++at;
        break;
      }
      // Set before NULs are dropped, so LF, NUL, CR still ends the line, whereas LF, CR keeps the
      // CR as text.
      before = byte;
      if (byte == '\0') continue;
      line += byte;
    }
    if (line.size() > longest) {
      result.too_long = true;
      break;
    }
    result.lines.push_back(std::move(line));
  }
  return result;
}

std::vector<std::string> ContextLines(const std::vector<std::string>& lines, std::string_view key) {
  std::vector<std::string> out;
  std::string tag;
  const std::string margin(36, ' ');
  for (const std::string& line : lines) {
    std::string padded = margin + line + margin;
    // Offset 38 is the line's third byte: "a WXYZ" gives "WXYZ". The tag stays for later lines,
    // and the margin fills a short one with blanks.
    if (!line.empty() && line[0] == 'a') tag = padded.substr(38, 4);
    size_t width = tag.empty() ? 80 : 76;
    size_t position = 37;  // 1-based
    for (;;) {
      size_t m;
      if (key.empty()) {
        if (position > padded.size()) break;
        m = position;
      } else {
        size_t found = padded.find(key, position - 1);
        if (found == std::string::npos) break;
        m = found + 1;
      }
      if (m % 2 == 1) {
        // The first byte, m = 37, gives offset 0, so the subtraction cannot underflow.
        out.push_back(padded.substr(m - 37, width) + tag);
        position = m + 2;
      } else {
        position = m + 1;  // an odd occurrence right after an even one is not missed
      }
    }
  }
  return out;
}

std::string Appended(std::string_view old, std::string_view text) {
  size_t look_from = old.size() > 128 ? old.size() - 128 : 0;
  size_t mark = old.find('\x1a', look_from);
  size_t start = mark == std::string_view::npos ? old.size() : mark;
  std::string result(old);
  // Old bytes beyond the new text survive: "ab", 0x1A, "cd" plus "X" gives "abXcd".
  result.resize(std::max(old.size(), start + text.size()));
  std::copy(text.begin(), text.end(), result.begin() + static_cast<std::ptrdiff_t>(start));
  return result;
}

}  // namespace varno1::fuzz
