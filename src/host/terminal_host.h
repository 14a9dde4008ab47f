// The terminal facet of the host: the standard streams, the display (a grid of cells with a
// cursor) and the keyboard.
//
// Thread contract: every call comes from the main thread. The POSIX host's signal handlers,
// which run on that thread, never write to the terminal in the middle of one of its writes.
#pragma once

#include <cstdint>
#include <string_view>

namespace varno1::host {

struct WindowSize {
  int columns = 80;
  int rows = 25;
};

enum class CursorShape { kHidden, kUnderline, kBlock };

// Whether the run may draw on the display now. `regained`: it may again after a time it might
// not (stopped, in the background, or not yet taken over): the display has been taken over
// anew, and the cursor stands at the start of a fresh line on the last row of the text view,
// below what the display showed before.
struct DisplayHold {
  bool held = false;
  bool regained = false;
};

// Standard key codes the terminal decoder produces beyond single bytes.
enum Key : int {
  kKeyNone = -1,  // no key arrived within the wait
  kKeyGone = -2,   // the keyboard is gone (end of input, hang-up)
  kKeyInterrupted = -3,  // a stop request came while waiting (`ProcessHost::ConsumeStopRequest`)
  kKeyResumed = -4,      // the process was continued after a stop: the terminal is the tool's
                         // again, but what the display showed may have been written over
  kKeyFirstNamed = 0x100,
  kKeyUp = 0x100,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyHome,
  kKeyEndOfLine,
  kKeyInsert,
  kKeyDelete,
  kKeyCtrlLeft,
  kKeyCtrlRight,
  kKeyCtrlHome,
  kKeyCtrlEnd,
  kKeyPageUp,
  kKeyPageDown,
  kKeyF1,  // F1 to F12 follow in order
  kKeyF12 = kKeyF1 + 11,
  kKeyAltLetter,  // Alt with any letter
  kKeyUnknown,    // a sequence the decoder did not recognise
};

class TerminalHost {
 public:
  virtual ~TerminalHost() = default;

  // --- standard streams ---------------------------------------------------------------------
  virtual bool StdinIsTerminal() = 0;
  virtual bool StdoutIsTerminal() = 0;
  // Bytes to standard output; what the system makes of them is not examined. They may wait in
  // a buffer, but every call of the host that can wait flushes it first.
  virtual void WriteStdout(std::string_view bytes) = 0;
  // Everything written to standard output and the display so far goes out now.
  virtual void FlushOutput() {}
  // One byte of redirected standard input, -1 at its end (or on any failure), or
  // kKeyInterrupted when a stop request came first.
  virtual int ReadStdinByte() = 0;

  // --- display (the terminal, when there is one) --------------------------------------------
  virtual bool HasDisplay() = 0;
  virtual WindowSize DisplaySize() = 0;
  // Takes the display over for the run: no auto-wrap, rows 1..rows-1 scroll, cursor hidden.
  // A host whose display can belong to another program for a time takes it when it may.
  virtual void BeginDisplay() = 0;
  // Puts back what BeginDisplay changed, leaving the text and the cursor where they stand.
  virtual void EndDisplay() = 0;
  // Asked before drawing; the calls that draw do nothing while the display is not held.
  virtual DisplayHold HoldDisplay() { return {HasDisplay(), false}; }
  virtual void ClearDisplay() = 0;                       // every cell, cursor to 1,1
  virtual void ClearRows(int first, int last) = 0;       // rows first..last blank
  virtual void PutCell(int row, int column, uint8_t byte) = 0;  // show one byte, no cursor model
  virtual void MoveCursor(int row, int column) = 0;
  virtual void ScrollUp(int last_row) = 0;               // rows 1..last_row up by one
  virtual void SetCursorShape(CursorShape shape) = 0;
  virtual void Beep() = 0;                               // the byte 7 to standard output

  // --- keyboard (the terminal) --------------------------------------------------------------
  // For the run, the terminal stops echoing keys but keeps its signal keys (no `^C` shows).
  virtual void QuietKeyboard() {}
  virtual void EnterRawMode() = 0;  // idempotent
  virtual void LeaveRawMode() = 0;  // idempotent; back to the settings of the run
  // Puts back the settings the terminal had before the run; idempotent.
  virtual void RestoreKeyboard() {}
  // The next key: a byte 0..255 or a named `Key`; kKeyNone when timeout_ms passes first
  // (a negative timeout waits without limit); kKeyGone when the terminal is gone;
  // kKeyInterrupted or kKeyResumed when a signal cut the wait short.
  virtual int ReadKey(int timeout_ms) = 0;
  virtual void FlushKeyboard() = 0;  // discards keys typed ahead
};

}  // namespace varno1::host
