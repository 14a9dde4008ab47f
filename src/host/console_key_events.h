// Key events of the Windows console decoded to the same keys as the terminal decoder gives.
//
// The event's fields are passed as the console reports them, so that the decoding builds and
// is tested on every system.
#pragma once

#include <cstdint>
#include <vector>

namespace varno1::host {

struct ConsoleKeyEvent {
  uint16_t virtual_key = 0;     // the console's virtual-key code
  uint8_t character = 0;        // the byte the key gives in the console's code page, 0 for none
  uint32_t control_state = 0;   // the console's flags for Alt, Ctrl and Shift held
  uint8_t trail = 0;            // the second byte, for a character of two bytes; 0 for none
  uint16_t repeat = 1;          // how often the system repeated the key (held down)
};

// A byte 0..255 or a named `Key`; kKeyNone for an event that is no key of its own (Shift,
// Ctrl or Alt alone, a lock key).
int DecodeConsoleKey(const ConsoleKeyEvent& event);

// Every key that one key event stands for, in order: the key `repeat` times (once when the
// count is 0), a character of two bytes as its two bytes each time; none for an event that is
// no key.
std::vector<int> DecodeConsoleKeys(const ConsoleKeyEvent& event);

}  // namespace varno1::host
