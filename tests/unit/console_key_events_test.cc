// Key events of the Windows console decoded to the keys the terminal decoder gives.
#include "host/console_key_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"

namespace varno1::host {
namespace {

constexpr uint32_t kLeftAlt = 0x02, kRightAlt = 0x01, kLeftCtrl = 0x08, kShift = 0x10;

TEST(ConsoleKeys, DecodeToTheTerminalDecodersKeys) {
  struct Case {
    ConsoleKeyEvent event;
    int key;
  } cases[] = {
      {{0x41, 'a', 0}, 'a'},
      {{0x41, 'A', kShift}, 'A'},
      {{0x0D, 13, 0}, 13},                 // Enter
      {{0x08, 8, 0}, 8},                   // Backspace
      {{0x1B, 27, 0}, 27},                 // Esc, at once: no sequence to wait for
      {{0x43, 3, kLeftCtrl}, 3},           // Ctrl-C with processed input off
      {{0x00, 0xB0, 0}, 0xB0},             // a byte of a double-byte character
      {{0x26, 0, 0}, kKeyUp},
      {{0x28, 0, 0}, kKeyDown},
      {{0x25, 0, 0}, kKeyLeft},
      {{0x27, 0, 0}, kKeyRight},
      {{0x25, 0, kLeftCtrl}, kKeyCtrlLeft},
      {{0x27, 0, kLeftCtrl}, kKeyCtrlRight},
      {{0x24, 0, 0}, kKeyHome},
      {{0x23, 0, 0}, kKeyEndOfLine},
      {{0x24, 0, kLeftCtrl}, kKeyCtrlHome},
      {{0x23, 0, kLeftCtrl}, kKeyCtrlEnd},
      {{0x2D, 0, 0}, kKeyInsert},
      {{0x2E, 0, 0}, kKeyDelete},
      {{0x21, 0, 0}, kKeyPageUp},
      {{0x22, 0, 0}, kKeyPageDown},
      {{0x70, 0, 0}, kKeyF1},
      {{0x7B, 0, 0}, kKeyF12},
      {{0x58, 'x', kLeftAlt}, kKeyAltLetter},
      {{0x58, 'x', kRightAlt}, kKeyAltLetter},
      {{0x51, '@', kRightAlt | kLeftCtrl}, '@'},  // AltGr types its character
      {{0x31, '1', kLeftAlt}, '1'},
      {{0x5B, 0, 0}, kKeyUnknown},                  // a key without a meaning here
      {{0x10, 0, kShift}, kKeyNone},                // modifiers and locks alone are no keys
      {{0x11, 0, kLeftCtrl}, kKeyNone},
      {{0x12, 0, kLeftAlt}, kKeyNone},
      {{0x14, 0, 0}, kKeyNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeConsoleKey(c.event), c.key)
        << "virtual key " << c.event.virtual_key << ", character " << int{c.event.character};
  }
}

// A record stands for its repeat count of keys (a held Backspace acts as often as the system
// repeated it), and a character of two bytes for both, lead byte first, each time.
TEST(ConsoleKeys, RecordsGiveTheirRepeatCountOfKeys) {
  struct Case {
    ConsoleKeyEvent event;
    std::vector<int> keys;
  } cases[] = {
      {{0x08, 8, 0, 0, 3}, {8, 8, 8}},
      {{0x41, 'a', 0, 0, 1}, {'a'}},
      {{0x41, 'a', 0, 0, 0}, {'a'}},  // a count of 0 is still the one key
      {{0x25, 0, 0, 0, 2}, {kKeyLeft, kKeyLeft}},
      {{0x00, 0xB5, 0, 0xC4, 1}, {0xB5, 0xC4}},
      {{0x00, 0xB5, 0, 0xC4, 2}, {0xB5, 0xC4, 0xB5, 0xC4}},
      {{0x10, 0, kShift, 0, 4}, {}},  // Shift alone, however long held
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeConsoleKeys(c.event), c.keys)
        << "virtual key " << c.event.virtual_key << ", repeat " << c.event.repeat;
  }
}

}  // namespace
}  // namespace varno1::host
