// The control bytes that keys give and that the display acts on. A key that gives one of them
// reaches the tool as that byte, as the keys of letters give theirs; the names say what the
// line editor and the display make of them.
#pragma once

#include <cstdint>

namespace varno1::host {

inline constexpr uint8_t kNul = 0;
inline constexpr uint8_t kCtrlB = 2;            // the editor: to the word before
inline constexpr uint8_t kCtrlC = 3;            // the editor: the break
inline constexpr uint8_t kCtrlE = 5;            // the editor: erase to the end of the line
inline constexpr uint8_t kCtrlF = 6;            // the editor: to the next word
inline constexpr uint8_t kBell = 7;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kLineFeed = 10;
inline constexpr uint8_t kHomeByte = 11;        // the cursor to the start (Ctrl-K)
inline constexpr uint8_t kFormFeed = 12;        // the display: clear it (Ctrl-L)
inline constexpr uint8_t kCarriageReturn = 13;  // the Enter key
inline constexpr uint8_t kCtrlN = 14;           // the editor: to the end of the line
inline constexpr uint8_t kCtrlR = 18;           // the editor: insert mode on or off
inline constexpr uint8_t kCtrlT = 20;           // the editor: nothing
inline constexpr uint8_t kCtrlU = 21;           // the editor: erase the line
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kCursorRight = 28;
inline constexpr uint8_t kCursorLeft = 29;
inline constexpr uint8_t kCursorUp = 30;
inline constexpr uint8_t kCursorDown = 31;
inline constexpr uint8_t kDeleteByte = 127;     // what the Backspace key of most terminals sends

// A tab goes on to the next of the stops this many columns apart.
inline constexpr int kTabWidth = 8;

}  // namespace varno1::host
