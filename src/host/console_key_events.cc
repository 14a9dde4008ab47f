/*
 * Turns a console key event into key codes by a fixed order of tests: a modifier alone gives
 * nothing, then comes Alt with a letter, then the byte the event carries, and only without a byte
 * the named keys. DecodeConsoleKeys asks DecodeConsoleKey first, drops the event on kKeyNone, and
 * otherwise repeats either that key or the event's two bytes.
 */
#include "host/console_key_events.h"

#include "host/host.h"

namespace varno1::host {
namespace {

// The console's flags and virtual-key codes.
constexpr uint32_t kRightAlt = 0x01, kLeftAlt = 0x02, kRightCtrl = 0x04, kLeftCtrl = 0x08;
constexpr uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkPause = 0x13,
                   kVkCapital = 0x14, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23,
                   kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
                   kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF12 = 0x7B,
                   kVkNumLock = 0x90, kVkScroll = 0x91;

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Asked before the character is looked at, so these keys give nothing whatever byte the event
// carries. Pause is counted among them.
bool IsModifierAlone(uint16_t key) {
  return key == kVkShift || key == kVkControl || key == kVkMenu || key == kVkCapital ||
         key == kVkNumLock || key == kVkScroll || key == kVkPause;
}

// The keys that give no byte; kKeyUnknown for any other.
int NamedKey(uint16_t key, bool ctrl) {
  switch (key) {
    case kVkUp: return kKeyUp;
    case kVkDown: return kKeyDown;
    case kVkLeft: return ctrl ? kKeyCtrlLeft : kKeyLeft;
    case kVkRight: return ctrl ? kKeyCtrlRight : kKeyRight;
    case kVkHome: return ctrl ? kKeyCtrlHome : kKeyHome;
    case kVkEnd: return ctrl ? kKeyCtrlEnd : kKeyEndOfLine;
    case kVkInsert: return kKeyInsert;
    case kVkDelete: return kKeyDelete;
    case kVkPrior: return kKeyPageUp;
    case kVkNext: return kKeyPageDown;
    default:
      // The distance from F1 carries over, so 0x72 gives kKeyF1 + 2; this needs the codes from
      // kKeyF1 on to be consecutive.
      if (key >= kVkF1 && key <= kVkF12) return kKeyF1 + (key - kVkF1);
      return kKeyUnknown;
  }
}

}  // namespace

int DecodeConsoleKey(const ConsoleKeyEvent& event) {
  bool alt = (event.control_state & (kLeftAlt | kRightAlt)) != 0;
  bool ctrl = (event.control_state & (kLeftCtrl | kRightCtrl)) != 0;
  if (IsModifierAlone(event.virtual_key)) return kKeyNone;
  // Ctrl with Alt is AltGr on many layouts: the character it gives is typed, not a command.
  if (alt && !ctrl && IsLetter(event.character)) return kKeyAltLetter;
  // Ctrl with Left carries no byte, so it passes this test and NamedKey gives kKeyCtrlLeft.
  if (event.character != 0) return event.character;
  return NamedKey(event.virtual_key, ctrl);
}

std::vector<int> DecodeConsoleKeys(const ConsoleKeyEvent& event) {
  std::vector<int> keys;
  int key = DecodeConsoleKey(event);
  if (key == kKeyNone) return keys;
  int repeat = event.repeat == 0 ? 1 : event.repeat;
  for (int i = 0; i < repeat; ++i) {
    // The pair bypasses `key`, which holds one code only: bytes 0xB0 and 0xA1 with repeat 2 give
    // B0 A1 B0 A1.
    if (event.trail != 0) {
      keys.push_back(event.character);
      keys.push_back(event.trail);
    } else {
      keys.push_back(key);
    }
  }
  return keys;
}

}  // namespace varno1::host
