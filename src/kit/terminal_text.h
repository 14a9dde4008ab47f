// A character as the terminal shows it: UTF-8 on Linux, the console's code page on Windows.
#pragma once

#include <string>

namespace varno1::kit {

struct TerminalCharacter {
  std::string bytes;  // empty when the terminal's encoding has no form for the character
  int cells = -1;     // the screen cells it takes; -1 when it is not printable
};

// On Linux the cells are wcwidth's under a UTF-8 locale (the user's own when it is one,
// else C.UTF-8). On Windows a character takes as many cells as it has bytes in the console's
// code page, as the console lays out a double-byte code page (on a UTF-8 console, two for the
// wide ranges of East Asian scripts, one for any other).
TerminalCharacter OnTerminal(char32_t c);

}  // namespace varno1::kit
