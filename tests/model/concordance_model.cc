/*
 * Computes expected output in pure steps that share no state: bytes are split into lines, each
 * line is padded and scanned into context lines, and these are joined and laid over the old file's
 * bytes. Concordance does not cut at 0x1A itself, so a caller holding a whole disk file passes it
 * through FileData first. Positions are 1-based in the scan, with 0 meaning not found.
 */
#include "model/concordance_model.h"

#include <algorithm>

namespace varno1::model {
namespace {

const std::string kMargin(36, ' ');

// 1-based positions in the padded line, as the rules count them.
constexpr size_t kFirstSearched = 37;
constexpr size_t kBeforeKey = 36;

// The 1-based position of the first occurrence of `key` at or after `from`, 0 when none.
size_t FindFrom(const std::string& padded, std::string_view key, size_t from) {
  // An empty key needs its own bound: find would also match at size(), one position past the last
  // byte.
  if (key.empty()) return from <= padded.size() ? from : 0;
  size_t index = padded.find(key, from - 1);
  return index == std::string::npos ? 0 : index + 1;
}

}  // namespace

std::string_view FileData(std::string_view file) { return file.substr(0, file.find('\x1a')); }

Lines SplitLines(std::string_view data, size_t longest) {
  Lines result;
  size_t at = 0;
  while (at < data.size()) {
    std::string line;
    // Starts afresh with each line and also records dropped NULs, so LF NUL CR still ends a line
    // while LF CR does not.
    char before = 0;  // the byte taken just before, in this line
    while (at < data.size()) {
      char byte = data[at++];
      if (byte == '\r' && before != '\n') {
        if (at < data.size() && data[at] == '\n') ++at;
        break;
      }
      before = byte;
      if (byte != '\0') line += byte;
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
  for (const std::string& line : lines) {
    std::string padded = kMargin + line + kMargin;
    // The right margin supplies missing bytes, so the tag is four bytes even for a lone "a"; it
    // stays until the next marker line.
    if (!line.empty() && line[0] == 'a') tag = padded.substr(38, 4);  // positions 39 to 42
    size_t width = tag.empty() ? 80 : 76;
    for (size_t m = FindFrom(padded, key, kFirstSearched); m != 0;) {
      if (m % 2 == 1) {
        // For "ab" in "xyab", m is 39, so the window starts at index 2 and keeps 34 spaces before
        // "xyab".
        out.push_back(padded.substr(m - 1 - kBeforeKey, width) + tag);
        m = FindFrom(padded, key, m + 2);
      } else {
        m = FindFrom(padded, key, m + 1);
      }
    }
  }
  return out;
}

std::vector<std::string> Concordance(std::string_view data, std::string_view key) {
  return ContextLines(SplitLines(data, kNoLimit).lines, key);
}

std::string Joined(const std::vector<std::string>& context_lines) {
  std::string text;
  for (const std::string& line : context_lines) text += line + "\r\n";
  return text;
}

std::string Appended(std::string_view old, std::string_view text) {
  size_t look_from = old.size() > 128 ? old.size() - 128 : 0;
  size_t mark = old.find('\x1a', look_from);
  size_t start = mark == std::string_view::npos ? old.size() : mark;
  std::string result(old);
  // Growing before the copy makes room; a shorter text leaves the old tail, so "AB", 0x1A, "CD"
  // plus "X" gives "ABXCD".
  result.resize(std::max(old.size(), start + text.size()));
  std::copy(text.begin(), text.end(), result.begin() + static_cast<std::ptrdiff_t>(start));
  return result;
}

}  // namespace varno1::model
