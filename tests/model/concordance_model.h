// A plain, slow model of what the concordance produces, written straight from its rules and
// sharing no code with the tool, so that the unit tests and the fuzz targets that hold the tool
// to it can catch a fault in any of the tool's own pieces:
// - a disk file's data ends at its first 0x1A;
// - a line ends at a CR unless the byte taken just before it was a LF (then the CR is content),
//   a LF right after the ending CR goes with it, NUL bytes are dropped, the last line needs no
//   line end;
// - each line is padded with 36 spaces on each side and searched from its first byte (position
//   37, 1-based); an occurrence at an odd position m gets the window of the padded line from
//   m - 36 on, 80 bytes, or 76 bytes and the tag once a marker line was seen, fewer where the
//   padded line ends; the search goes on at m + 2 after it, at m + 1 after an occurrence at an
//   even position (which gets nothing); an empty key is found at every position up to the
//   padded line's end;
// - a line starting with "a" sets the tag to its bytes 3 to 6, a space for each it lacks,
//   before its own occurrences are searched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varno1::model {

inline constexpr size_t kLongestReadLine = 32766;     // longer: error 5 while reading
inline constexpr size_t kLongestScannedLine = 32695;  // longer: error 5 while padding
inline constexpr size_t kNoLimit = SIZE_MAX;

// The bytes of a disk file that reading hands out: those before its first 0x1A.
std::string_view FileData(std::string_view file);

// The lines of `data` as reading takes them, up to the first line longer than `longest`
// (then `too_long` is set and that line and all after it are not in `lines`).
struct Lines {
  std::vector<std::string> lines;
  bool too_long = false;
};
Lines SplitLines(std::string_view data, size_t longest = kLongestReadLine);

// The context lines (window and tag, without their CR LF) that scanning `lines` for `key`
// gives, in order.
std::vector<std::string> ContextLines(const std::vector<std::string>& lines, std::string_view key);

// The context lines of all lines of `data`, whatever their length.
std::vector<std::string> Concordance(std::string_view data, std::string_view key);

// The lines joined, each followed by CR LF, as the output file takes them.
std::string Joined(const std::vector<std::string>& context_lines);

// What the output file holds after appending `text` to a file that held `old`: writing starts
// at the first 0x1A among the last 128 bytes (else at the end) and nothing is cut off.
std::string Appended(std::string_view old, std::string_view text);

}  // namespace varno1::model
