// The Windows console as the tool's display and keyboard.
//
// The display is standard output when that is a console, otherwise the process's console
// (CONOUT$) when it has one. Cells are written where the tool's own cursor model puts them,
// wrapping is the tool's (the console's own is off for the run), the scroll region is kept by
// scrolling the rows above the last, and the cursor's shape and visibility follow the tool.
// Text reaches the console in calls that never split a double-byte character of its output
// code page (ConsoleCells), since the console converts each call on its own.
// The keyboard is the console's input, read as key events with processed input off.
// Everything changed is put back by End and Restore.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "host/console_cells.h"
#include "host/host.h"
#include "host/win32/win32_api.h"

namespace varno1::host {

class Win32Console {
 public:
  Win32Console();
  ~Win32Console();

  bool present() const { return output_ != INVALID_HANDLE_VALUE; }
  WindowSize Size();
  void Begin();
  void End();
  void Clear();
  void ClearRows(int first, int last);
  void PutCell(int row, int column, uint8_t byte);
  void MoveCursor(int row, int column);
  void ScrollUp(int last_row);
  void SetCursorShape(CursorShape shape);
  // Writes the cells waiting to go out.
  void Flush();

  void EnterRawMode();
  void LeaveRawMode();
  // kKeyInterrupted when `interrupt` is signalled during the wait.
  int ReadKey(int timeout_ms, HANDLE interrupt);
  void FlushKeyboard();

  // Puts the console's modes and cursor back, from any thread (the console's close event).
  void Restore();
  // While keys are read, a Ctrl-C that the console turned into a signal anyway (as Wine's
  // console on a terminal does) is put back as the key; false otherwise. From any thread.
  bool ReturnBreakAsKey();
  // A read of the console (as a file) was cancelled by a stop request: the next emptying of
  // the keyboard in raw mode also feeds the read the console may still hold for it.
  void NoteReadCutShort() { read_cut_short_ = true; }

 private:
  COORD CellAt(int row, int column) const;
  void PutModesBack();  // with modes_ held
  bool TypeKey(WORD virtual_key, char character, DWORD control_state);
  void FillRows(SHORT first, SHORT last);

  HANDLE output_ = INVALID_HANDLE_VALUE;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  bool own_output_ = false;
  bool own_input_ = false;
  SMALL_RECT window_{0, 0, 79, 24};
  // The modes as the run found them, and whether they are the run's: the control handler's
  // thread puts them back while the main thread may be changing them.
  std::mutex modes_;
  bool taken_ = false;
  DWORD saved_output_mode_ = 0;
  CONSOLE_CURSOR_INFO saved_cursor_{};
  bool raw_ = false;
  DWORD saved_input_mode_ = 0;
  std::atomic<bool> read_cut_short_ = false;
  std::deque<int> typed_;  // keys of the last key record not yet handed out
  // What the window's cells hold, so that the console is never handed half a character of its
  // code page; the cells put since the last write are columns run_first_..run_last_ of run_row_.
  UINT code_page_ = 0;
  ConsoleCells cells_;
  int run_row_ = 0;
  int run_first_ = 0;
  int run_last_ = -1;
};

}  // namespace varno1::host
