// The POSIX host's standard streams, display and keyboard: the terminal, through control
// sequences and the keyboard's settings.
#include "host/posix/posix_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

namespace varno1::host {
namespace {

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // not examined: the bytes are lost
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

std::string CursorPosition(int row, int column) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

void PosixHost::FlushOutput() { Flush(); }

bool PosixHost::StdinIsTerminal() { return isatty(STDIN_FILENO) != 0; }
bool PosixHost::StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void PosixHost::WriteStdout(std::string_view bytes) {
  Emit(STDOUT_FILENO, bytes);
  if (STDOUT_FILENO == display_fd_) cursor_row_ = 0;  // the terminal moved it by itself
}

int PosixHost::ReadStdinByte() {
  Flush();
  unsigned char byte;
  for (;;) {
    if (posix::StopRequested()) return kKeyInterrupted;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

WindowSize PosixHost::DisplaySize() {
  WindowSize size;
  struct winsize ws {};
  if (display_fd_ >= 0 && ioctl(display_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
      ws.ws_row > 1) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
  }
  width_ = size.columns;
  return size;
}

// From the background the display is taken only once the run is brought to the foreground.
void PosixHost::BeginDisplay() {
  if (display_fd_ < 0) return;
  rows_ = DisplaySize().rows;
  display_wanted_ = true;
  if (posix::InForeground(display_fd_)) TakeDisplay(false);
}

// A display taken again may show anything, the cursor anywhere: two line ends with the
// terminal's own scroll region leave at least two blank rows at the cursor, scrolling what
// stood there up, and the fresh line is the text view's last, so that none of what the
// display shows is written over and row H stays blank.
void PosixHost::TakeDisplay(bool fresh_line) {
  std::string take = fresh_line ? "\r\n\n" : "";
  take += "\033[?7l\033[?25l\033[1;" + std::to_string(rows_ - 1) + "r";
  cursor_row_ = 0;
  display_in_force_ = true;
  display_ever_taken_ = true;
  posix::NoteDisplayTaken(display_fd_);
  Emit(display_fd_, take);
  if (fresh_line) MoveTerminalCursor(rows_ - 1, 1);
}

DisplayHold PosixHost::HoldDisplay() {
  if (!display_wanted_ || !posix::InForeground(display_fd_)) return {};
  bool lost = posix::TakeDisplayLost();
  if (display_in_force_ && !lost) return {true, false};
  TakeDisplay(true);
  return {true, true};
}

bool PosixHost::Drawing() const { return display_in_force_ && !posix::DisplayLost(); }

void PosixHost::EndDisplay() {
  if (!display_wanted_) return;
  display_wanted_ = false;
  display_in_force_ = false;
  posix::NoteDisplayTaken(-1);
  if (display_ever_taken_ && posix::InForeground(display_fd_)) Emit(display_fd_, posix::kDisplayReset);
  Flush();
}

void PosixHost::ClearDisplay() {
  if (!Drawing()) return;
  Emit(display_fd_, "\033[H\033[2J");
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void PosixHost::ClearRows(int first, int last) {
  if (!Drawing()) return;
  for (int row = first; row <= last; ++row) {
    MoveTerminalCursor(row, 1);
    Emit(display_fd_, "\033[2K");
  }
}

void PosixHost::PutCell(int row, int column, uint8_t byte) {
  if (!Drawing()) return;
  MoveTerminalCursor(row, column);
  // A control byte never reaches the terminal raw, so that no text can drive it.
  char shown = (byte < 0x20 || byte == 0x7F) ? '?' : static_cast<char>(byte);
  Emit(display_fd_, std::string_view(&shown, 1));
  cursor_column_ = std::min(column + 1, width_);
}

void PosixHost::MoveCursor(int row, int column) {
  if (!Drawing()) return;
  MoveTerminalCursor(row, column);
}

void PosixHost::MoveTerminalCursor(int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  Emit(display_fd_, CursorPosition(row, column));
  cursor_row_ = row;
  cursor_column_ = column;
}

void PosixHost::ScrollUp(int last_row) {
  if (!Drawing()) return;
  MoveTerminalCursor(last_row, 1);
  Emit(display_fd_, "\n");
  cursor_row_ = 0;
}

void PosixHost::SetCursorShape(CursorShape shape) {
  if (!Drawing()) return;
  switch (shape) {
    case CursorShape::kHidden:
      Emit(display_fd_, "\033[?25l");
      break;
    case CursorShape::kUnderline:
      Emit(display_fd_, "\033[4 q\033[?25h");
      break;
    case CursorShape::kBlock:
      Emit(display_fd_, "\033[2 q\033[?25h");
      break;
  }
}

void PosixHost::Beep() { WriteStdout("\a"); }

// The mode is noted only when the terminal took it, or will take it in the foreground.
void PosixHost::SetKeyboardMode(KeyboardMode mode) {
  if (keyboard_fd_ < 0 || mode == keyboard_mode_) return;
  if (posix::SetKeyboardMode(keyboard_fd_, mode)) keyboard_mode_ = mode;
}

void PosixHost::QuietKeyboard() {
  if (terminal_guarded_) SetKeyboardMode(KeyboardMode::kQuiet);
}

void PosixHost::EnterRawMode() { SetKeyboardMode(KeyboardMode::kRaw); }

void PosixHost::LeaveRawMode() {
  Flush();
  if (keyboard_mode_ != KeyboardMode::kRaw) return;
  SetKeyboardMode(terminal_guarded_ ? KeyboardMode::kQuiet : KeyboardMode::kAsFound);
}

void PosixHost::RestoreKeyboard() {
  Flush();
  SetKeyboardMode(KeyboardMode::kAsFound);
}

// From the background a key is waited for by reading: the terminal stops the process
// (SIGTTIN) until it is brought to the foreground, as it stops any program reading it there,
// and the continue then cuts the read short.
int PosixHost::ReadKeyboardByte(int timeout_ms) {
  Flush();
  if (keyboard_fd_ < 0) return kKeyGone;
  struct pollfd pfd {keyboard_fd_, POLLIN, 0};
  for (;;) {
    if (posix::StopRequested()) return kKeyInterrupted;
    if (posix::TakeResumed()) {
      cursor_row_ = 0;
      return kKeyResumed;
    }
    bool waits_for_foreground = timeout_ms < 0 && !posix::InForeground(keyboard_fd_);
    int ready = waits_for_foreground ? 1 : poll(&pfd, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return kKeyNone;
    if (ready < 0) return kKeyGone;
    unsigned char byte;
    ssize_t n = read(keyboard_fd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kKeyGone;
  }
}

int PosixHost::ReadKey(int timeout_ms) {
  return decoder_.Next([this](int timeout) { return ReadKeyboardByte(timeout); }, timeout_ms);
}

void PosixHost::FlushKeyboard() {
  decoder_.Reset();
  if (keyboard_fd_ >= 0 && posix::InForeground(keyboard_fd_)) tcflush(keyboard_fd_, TCIFLUSH);
}

void PosixHost::Emit(int fd, std::string_view bytes) {
  if (fd != pending_fd_) {
    Flush();
    pending_fd_ = fd;
  }
  pending_.append(bytes);
  if (pending_.size() >= 4096) Flush();
}

// A write to the display is marked, so that no handler writes in the middle of it.
void PosixHost::Flush() {
  if (pending_.empty()) return;
  std::optional<posix::TerminalWrite> marked;
  if (pending_fd_ == display_fd_) marked.emplace();
  WriteAll(pending_fd_, pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace varno1::host
