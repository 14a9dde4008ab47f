// Key events of the Windows console decoded to the same keys as the terminal decoder gives.
//
// The event's fields are passed as the console reports them, so that the decoding builds and
// is tested on every system.
#pragma once

#include <cstdint>

namespace varno1::host {

struct ConsoleKeyEvent {
  uint16_t virtual_key = 0;     // the console's virtual-key code
  uint8_t character = 0;        // the byte the key gives in the console's code page, 0 for none
  uint32_t control_state = 0;   // the console's flags for Alt, Ctrl and Shift held
};

// A byte 0..255 or a named `Key`; kKeyNone for an event that is no key of its own (Shift,
// Ctrl or Alt alone, a lock key).
int DecodeConsoleKey(const ConsoleKeyEvent& event);

}  // namespace varno1::host
