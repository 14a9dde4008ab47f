/*
 * Draws the tool's cells on a Windows console and reads its keys. Cells put side by side gather in
 * a run, and the calls that move the cursor, clear, scroll or wait for a key write that run out
 * first, so the console sees things in the order they were asked for. The window's place in the
 * screen buffer and the output code page are taken by `Size`, and later drawing relies on them.
 * Saved modes and the flags that say they are in force change under one lock, because another
 * thread may put them back.
 */
#include "host/win32/win32_console.h"

#include <vector>

#include "host/console_key_events.h"

namespace varno1::host {
namespace {

// GetConsoleMode fails on a file or pipe, which is how redirection is noticed.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Both rights are needed on either handle: the output is also queried, and `TypeKey` writes to the
// input.
HANDLE OpenConsole(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

// A key record as the tool decodes it, its character in the bytes of the console's input code
// page. The character is read wide and converted here: a console that hands each record one
// byte (`ReadConsoleInputA`) has no room for a character of two.
ConsoleKeyEvent KeyEventOf(const KEY_EVENT_RECORD& key) {
  ConsoleKeyEvent event{key.wVirtualKeyCode, 0, static_cast<uint32_t>(key.dwControlKeyState)};
  event.repeat = key.wRepeatCount;
  wchar_t character = key.uChar.UnicodeChar;
  // Keys such as the arrows carry no character and are told by their virtual key alone.
  if (character == 0) return event;
  char bytes[2] = {};
  int length = WideCharToMultiByte(GetConsoleCP(), 0, &character, 1, bytes, sizeof bytes, nullptr, nullptr);
  // A character that does not fit the two bytes fails to convert and becomes '?', such as one of
  // three bytes when the input page is UTF-8.
  event.character = static_cast<uint8_t>(length > 0 ? bytes[0] : '?');
  if (length == 2) event.trail = static_cast<uint8_t>(bytes[1]);
  return event;
}

// The console's cursor sizes: percent of the cell it fills.
constexpr DWORD kUnderlineCursor = 25;
constexpr DWORD kBlockCursor = 100;

}  // namespace

// A pair of bytes that the code page reads as one character.
bool IsCharacter(UINT code_page, uint8_t lead, uint8_t trail) {
  const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t wide[2];
  // Two single-byte characters would give 2 and an invalid pair 0, so only a true pair gives 1.
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) == 1;
}

// The two callbacks read code_page_ when they are called, so a page taken later by `Size` holds
// for them without rebuilding cells_. They capture `this`, which ties them to this object's
// address.
Win32Console::Win32Console()
    : cells_({[this](uint8_t byte) { return IsDBCSLeadByteEx(code_page_, byte) != 0; },
              [this](uint8_t lead, uint8_t trail) { return IsCharacter(code_page_, lead, trail); }}) {
  HANDLE standard_output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(standard_output)) {
    output_ = standard_output;
  } else {
    output_ = OpenConsole("CONOUT$");
    // Only a handle opened here is closed by the destructor; one from GetStdHandle belongs to the
    // process.
    own_output_ = IsConsole(output_);
    if (!own_output_ && output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
    if (!own_output_) output_ = INVALID_HANDLE_VALUE;
  }
  HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
  if (IsConsole(standard_input)) {
    input_ = standard_input;
  } else if (present()) {
    input_ = OpenConsole("CONIN$");
    own_input_ = IsConsole(input_);
    if (!own_input_ && input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    if (!own_input_) input_ = INVALID_HANDLE_VALUE;
  }
}

Win32Console::~Win32Console() {
  Flush();
  if (own_output_) CloseHandle(output_);
  if (own_input_) CloseHandle(input_);
}

WindowSize Win32Console::Size() {
  WindowSize size;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (present() && GetConsoleScreenBufferInfo(output_, &info)) {
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns > 0 && rows > 1) {
      window_ = info.srWindow;
      size.columns = columns;
      size.rows = rows;
    }
  }
  code_page_ = GetConsoleOutputCP();
  cells_.Resize(size.columns, size.rows);
  return size;
}

void Win32Console::Begin() {
  if (!present()) return;
  {
    std::lock_guard<std::mutex> lock(modes_);
    // A second call must stop here, or it would save the run's own modes as the ones to put back.
    if (taken_) return;
    Size();
    GetConsoleMode(output_, &saved_output_mode_);
    GetConsoleCursorInfo(output_, &saved_cursor_);
    SetConsoleMode(output_, saved_output_mode_ & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
    taken_ = true;
  }
  SetCursorShape(CursorShape::kHidden);
}

void Win32Console::End() {
  Flush();
  std::lock_guard<std::mutex> lock(modes_);
  if (!taken_) return;
  // This puts the input mode back as well when keys are read raw, but raw_ stays set until
  // `LeaveRawMode`.
  PutModesBack();
  taken_ = false;
}

// No flush here, unlike `End`: the waiting cells belong to the main thread and are not under the
// lock.
void Win32Console::Restore() {
  std::lock_guard<std::mutex> lock(modes_);
  PutModesBack();
}

void Win32Console::PutModesBack() {
  if (taken_) {
    SetConsoleMode(output_, saved_output_mode_);
    SetConsoleCursorInfo(output_, &saved_cursor_);
  }
  if (raw_) SetConsoleMode(input_, saved_input_mode_);
}

// Turns the tool's row and column, counted from 1 in the window, into buffer coordinates counted
// from 0. With the window's Top at 100, row 1 is buffer row 100.
COORD Win32Console::CellAt(int row, int column) const {
  return COORD{static_cast<SHORT>(window_.Left + column - 1), static_cast<SHORT>(window_.Top + row - 1)};
}

// The rows are buffer rows, both inclusive, and are blanked in the console's current colours
// across the window's width only.
void Win32Console::FillRows(SHORT first, SHORT last) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (last < first || !GetConsoleScreenBufferInfo(output_, &info)) return;
  DWORD width = static_cast<DWORD>(window_.Right - window_.Left + 1);
  for (SHORT y = first; y <= last; ++y) {
    COORD start{window_.Left, y};
    DWORD written = 0;
    FillConsoleOutputCharacterA(output_, ' ', width, start, &written);
    FillConsoleOutputAttribute(output_, info.wAttributes, width, start, &written);
  }
}

void Win32Console::Clear() {
  if (!present()) return;
  // Waiting cells go out before `Size`, which may move window_ and with it the place they were
  // meant for.
  Flush();
  Size();
  FillRows(window_.Top, window_.Bottom);
  cells_.ClearRows(1, window_.Bottom - window_.Top + 1);
  SetConsoleCursorPosition(output_, CellAt(1, 1));
}

void Win32Console::ClearRows(int first, int last) {
  if (!present()) return;
  Flush();
  FillRows(CellAt(first, 1).Y, CellAt(last, 1).Y);
  cells_.ClearRows(first, last);
}

// Cells put one after the other on a row go out in one call.
void Win32Console::PutCell(int row, int column, uint8_t byte) {
  if (!present()) return;
  // After columns 5 and 6, column 7 extends the run; column 9, or 6 again, writes it out and
  // starts another.
  if (row != run_row_ || column != run_last_ + 1) {
    Flush();
    run_row_ = row;
    run_first_ = column;
  }
  run_last_ = column;
  cells_.Put(row, column, byte);
}

// A control byte and a lone lead byte never reach the console raw (ConsoleCells).
void Win32Console::Flush() {
  if (run_last_ < run_first_) return;
  ConsoleCells::Piece piece = cells_.Whole(run_row_, run_first_, run_last_);
  DWORD written = 0;
  // The piece is placed by its own column, which need not be run_first_. This call leaves the
  // console's cursor and the cells' colours alone.
  WriteConsoleOutputCharacterA(output_, piece.bytes.data(), static_cast<DWORD>(piece.bytes.size()),
                               CellAt(run_row_, piece.column), &written);
  // Marks the run empty; row 0 matches no row of the tool, so the next cell starts a new run.
  run_row_ = 0;
  run_last_ = -1;
}

void Win32Console::MoveCursor(int row, int column) {
  if (!present()) return;
  Flush();
  SetConsoleCursorPosition(output_, CellAt(row, column));
}

void Win32Console::ScrollUp(int last_row) {
  if (!present()) return;
  Flush();
  // With Top 0 and last_row 24, buffer rows 1 to 23 move to row 0 onwards, and row 23 is then
  // blanked. For last_row 1 there is nothing to move and the row is only blanked.
  SMALL_RECT moved{window_.Left, static_cast<SHORT>(window_.Top + 1), window_.Right,
                   static_cast<SHORT>(window_.Top + last_row - 1)};
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output_, &info);
  CHAR_INFO blank{};
  blank.Char.AsciiChar = ' ';
  blank.Attributes = info.wAttributes;
  if (last_row > 1) ScrollConsoleScreenBufferA(output_, &moved, nullptr, CellAt(1, 1), &blank);
  SHORT last = CellAt(last_row, 1).Y;
  FillRows(last, last);
  cells_.ScrollUp(last_row);
}

void Win32Console::SetCursorShape(CursorShape shape) {
  if (!present()) return;
  Flush();
  CONSOLE_CURSOR_INFO cursor{};
  // A hidden cursor still gets a size, since the system refuses one outside 1 to 100.
  cursor.dwSize = shape == CursorShape::kBlock ? kBlockCursor : kUnderlineCursor;
  cursor.bVisible = shape != CursorShape::kHidden;
  SetConsoleCursorInfo(output_, &cursor);
}

void Win32Console::EnterRawMode() {
  std::lock_guard<std::mutex> lock(modes_);
  if (raw_ || input_ == INVALID_HANDLE_VALUE) return;
  if (!GetConsoleMode(input_, &saved_input_mode_)) return;
  // With processed input off, Ctrl-C arrives as a key and not as a control event.
  DWORD cooked = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  SetConsoleMode(input_, saved_input_mode_ & ~cooked);
  raw_ = true;
}

void Win32Console::LeaveRawMode() {
  Flush();
  std::lock_guard<std::mutex> lock(modes_);
  if (!raw_) return;
  SetConsoleMode(input_, saved_input_mode_);
  raw_ = false;
}

// Key-down events only; events that are no key (a mouse, focus, Shift alone) are passed over
// within the same wait. A record that stands for several keys (held down, or a character of two
// bytes) gives them one per call.
int Win32Console::ReadKey(int timeout_ms, HANDLE interrupt) {
  Flush();
  // Keys left from the last record are handed out without waiting or looking at `interrupt`.
  if (!typed_.empty()) {
    int key = typed_.front();
    typed_.pop_front();
    return key;
  }
  if (input_ == INVALID_HANDLE_VALUE) return kKeyGone;
  // One deadline covers the whole call: with 500 ms asked, a mouse event after 200 leaves 300 to
  // wait.
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      ULONGLONG now = GetTickCount64();
      wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    HANDLE waited[] = {input_, interrupt};
    // When both are signalled the lower index wins, so waiting input is read before the interrupt
    // is reported.
    DWORD ready = WaitForMultipleObjects(interrupt != nullptr ? 2 : 1, waited, FALSE, wait);
    if (ready == WAIT_TIMEOUT) return kKeyNone;
    if (ready == WAIT_OBJECT_0 + 1) return kKeyInterrupted;
    if (ready != WAIT_OBJECT_0) return kKeyGone;
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &count)) return kKeyGone;
    if (count == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    std::vector<int> keys = DecodeConsoleKeys(KeyEventOf(record.Event.KeyEvent));
    if (keys.empty()) continue;
    typed_.assign(keys.begin() + 1, keys.end());
    return keys.front();
  }
}

bool Win32Console::ReturnBreakAsKey() {
  std::lock_guard<std::mutex> lock(modes_);
  // Outside raw mode this is false, and the control handler goes on to treat the event as a stop
  // request.
  return raw_ && TypeKey('C', 3, LEFT_CTRL_PRESSED);
}

// Callers hold modes_. A key-down record alone is enough, as `ReadKey` passes over key-ups.
bool Win32Console::TypeKey(WORD virtual_key, char character, DWORD control_state) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.uChar.AsciiChar = character;
  record.Event.KeyEvent.dwControlKeyState = control_state;
  DWORD written = 0;
  return WriteConsoleInputA(input_, &record, 1, &written) && written == 1;
}

// A console may still hold a read that was cancelled (Wine's does) and hand it the next key;
// one key typed here, in raw mode so that it completes that read, goes there, or else with the
// rest.
void Win32Console::FlushKeyboard() {
  typed_.clear();
  if (input_ == INVALID_HANDLE_VALUE) return;
  {
    std::lock_guard<std::mutex> lock(modes_);
    // raw_ is tested first, so outside raw mode the note of a cut read is kept for a later call. A
    // space that no held read takes is discarded by the flush below.
    if (raw_ && read_cut_short_.exchange(false)) TypeKey(VK_SPACE, ' ', 0);
  }
  FlushConsoleInputBuffer(input_);
}

}  // namespace varno1::host
