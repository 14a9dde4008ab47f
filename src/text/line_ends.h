// How a text is cut into lines, for every reader of it: the line reader of a channel, the
// block scanner and the reader of blocks apart. A line ends at a CR, and a LF right after that
// CR goes with it; a CR right after a LF of the same line is line content; NUL bytes are
// dropped from a line; on a disk file the text ends at the first 0x1A.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace varno1 {

inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr char kEndOfData = 0x1A;

// The longest line that reading accepts, without its line end, and the longest byte string,
// which a padded line must fit in.
inline constexpr size_t kMaxLineLength = 32766;
inline constexpr size_t kMaxStringLength = 32767;

// Whether a CR is line content, given the byte taken for its line just before it (0 when none,
// or when that byte was a dropped NUL).
inline constexpr bool CrIsLineContent(char before) { return before == kLf; }

// Where the next line starts after the CR at `cr` that ends a line; `cr[1]` must be readable.
inline const char* AfterLineEnd(const char* cr) { return cr + 1 + (cr[1] == kLf); }

// The first line start in `bytes` that they tell by themselves, whatever came before them:
// after a CR with a byte other than LF before it, and a byte after it to tell whether a LF goes
// with it. As an offset into `bytes`; nothing when they hold none.
std::optional<size_t> FirstOwnLineStart(std::string_view bytes);

}  // namespace varno1
