// Where `view` shows its lines: through a pager when standard output is a terminal.
#pragma once

#include <string_view>

namespace varno1::kit {

bool StandardOutputIsTerminal();

// Whether the terminal shows SGR marks (reverse video, bold) as marks: on Linux it does; the
// Windows console is left in the mode that shows them as text.
bool TerminalShowsMarks();

// Writes `text` through the pager and waits for it to end. The pager is the user's own
// command in PAGER, run by the system's shell (`sh -c` on Linux, `cmd /c` on Windows), or
// `less` (on Windows `more`) when PAGER is unset; with LESS unset `less` gets LESS=FRX (raw
// colours, no screen of its own for a text that fits, the screen kept at the end). False
// when PAGER is empty or `cat`, or the pager could not be started: then nothing is written.
bool WriteThroughPager(std::string_view text);

}  // namespace varno1::kit
