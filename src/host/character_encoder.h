// Characters written in an encoding by the system's own converter, for the companion
// program's displays: glibc's iconv on Linux, the code page functions on Windows.
#pragma once

#include <string>

namespace varno1::host {

enum class CodeSet { kGbk, kBig5, kGb18030 };

// The bytes the system gives `c` in `set` ("GBK", "BIG5-HKSCS", "GB18030"; code pages 936,
// 950, 54936); empty when the set has no form for it.
std::string EncodeCharacter(CodeSet set, char32_t c);

// A character as the terminal shows it.
struct TerminalCharacter {
  std::string bytes;  // empty when the terminal's encoding has no form for the character
  int cells = -1;     // the screen cells it takes; -1 when it is not printable
};

// `c` in the terminal's encoding: the locale's on Linux (UTF-8 when the locale names none or
// plain ASCII), the console's output code page on Windows (the system's code page when the
// output is no console). On Linux the cells are wcwidth's under a UTF-8 locale (the user's own
// when it is one, else C.UTF-8). On Windows a character takes as many cells as it has bytes in
// a double-byte code page, as the console lays one out; on a UTF-8 console two for the wide
// ranges of East Asian scripts, one for any other.
TerminalCharacter OnTerminal(char32_t c);

}  // namespace varno1::host
