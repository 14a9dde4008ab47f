// Plain, slow models of what the tool must produce, written straight from the rules and
// sharing no code with the tool: the fuzz targets compare the tool against them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varno1::fuzz {

inline constexpr size_t kLongestReadLine = 32766;    // longer: error 5 while reading
inline constexpr size_t kLongestScannedLine = 32695;  // longer: error 5 while padding

// The lines of a disk file as reading hands them out, up to the first line longer than
// `longest` (then `too_long` is set and that line is not in `lines`).
struct ReferenceLines {
  std::vector<std::string> lines;
  bool too_long = false;
};
ReferenceLines SplitLines(std::string_view file, size_t longest = kLongestReadLine);

// The context lines (without their CR LF) that scanning these lines for `key` gives.
std::vector<std::string> ContextLines(const std::vector<std::string>& lines, std::string_view key);

// What the output file holds after appending `text` to a file that held `old`: writing starts
// at the first 0x1A among the last 128 bytes (else at the end) and nothing is cut off.
std::string Appended(std::string_view old, std::string_view text);

}  // namespace varno1::fuzz
