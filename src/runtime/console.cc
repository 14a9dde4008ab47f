/*
 * Keeps a cursor model of the display and routes each output byte either through it or to standard
 * output. Console asks DrawsOnDisplay before every byte, so a text can change route halfway if the
 * display is lost or regained. Display updates its row and column whether or not it may draw, and
 * checks Held before each drawing call to the host. Start supplies the width that the fit rule
 * uses on both routes, and Finish undoes the takeover.
 */
#include "runtime/console.h"

#include "host/control_bytes.h"

namespace varno1 {
namespace {

// The bytes that the display table shows as a cell or gives a command effect; any other is
// never sent to a terminal as it is.
bool ShowsOnATerminal(uint8_t byte) {
  switch (byte) {
    case host::kBell:
    case host::kTab:
    case host::kLineFeed:
    case host::kHomeByte:
    case host::kFormFeed:
    case host::kCarriageReturn:
    case host::kCursorRight:
    case host::kCursorLeft:
    case host::kCursorUp:
    case host::kCursorDown:
      return true;
    default:
      return byte >= 0x20 && byte != host::kDeleteByte;
  }
}

}  // namespace

void Display::Start(int width, int height) {
  present_ = host_.HasDisplay();
  width_ = width;
  height_ = height;
  if (present_) host_.BeginDisplay();
}

bool Display::Held() {
  if (!present_) return false;
  host::DisplayHold hold = host_.HoldDisplay();
  if (hold.regained) {
    row_ = last_row();
    column_ = 1;
    ++takes_;
  }
  return hold.held;
}

void Display::Clear() {
  row_ = 1;
  column_ = 1;
  if (Held()) host_.ClearDisplay();
}

void Display::WriteByte(uint8_t byte) {
  switch (byte) {
    case host::kBell:
      host_.Beep();
      return;
    case host::kTab:
      // At least one blank is shown, even from a tab stop. With a tab width of 8, column 3 gets
      // six blanks and the cursor ends at column 9.
      do {
        ShowByte(' ');
      } while ((column_ - 1) % host::kTabWidth != 0);
      return;
    case host::kLineFeed:
    case host::kCarriageReturn:
      LineEnd();
      return;
    case host::kHomeByte:
      MoveTo(1, 1);
      return;
    case host::kFormFeed:
      if (Held()) host_.ClearRows(1, last_row());
      MoveTo(1, 1);
      return;
    case host::kCursorRight:
      // At the right edge, or just past it, the cursor goes to the next row's start; in the last
      // row it stays put, as this command does not scroll.
      if (column_ < width_) {
        MoveTo(row_, column_ + 1);
      } else if (row_ < last_row()) {
        MoveTo(row_ + 1, 1);
      }
      return;
    case host::kCursorLeft:
      if (column_ > 1) {
        MoveTo(row_, column_ - 1);
      } else if (row_ > 1) {
        MoveTo(row_ - 1, width_);
      }
      return;
    case host::kCursorUp:
      if (row_ > 1) MoveTo(row_ - 1, column_);
      return;
    case host::kCursorDown:
      if (row_ < last_row()) MoveTo(row_ + 1, column_);
      return;
    default:
      ShowByte(byte);
  }
}

void Display::ShowByte(uint8_t byte) {
  // Wrapping waits for the next byte, so a line end right after a full row leaves no empty row.
  if (column_ > width_) LineEnd();
  // Held may itself move the cursor to a fresh line, so it has to run before the row and column
  // are read.
  if (Held()) host_.PutCell(row_, column_, byte);
  ++column_;
}

void Display::LineEnd() {
  if (row_ < last_row()) {
    ++row_;
  } else {
    if (Held()) host_.ScrollUp(last_row());
    // Counted even when nothing is drawn, so that callers' row arithmetic stays in step with the
    // model.
    ++scrolls_;
  }
  column_ = 1;
  PlaceCursor();
}

void Display::MoveTo(int row, int column) {
  row_ = row;
  column_ = column;
  PlaceCursor();
}

void Display::PlaceCursor() {
  // The model's column may be one past the edge, where the host has no cell; the visible cursor
  // then stands in the last column.
  if (Held()) host_.MoveCursor(row_, column_ > width_ ? width_ : column_);
}

void Console::Start() {
  output_redirected_ = !host_.StdoutIsTerminal();
  input_redirected_ = !host_.StdinIsTerminal();
  host::WindowSize size;
  if (host_.HasDisplay()) size = host_.DisplaySize();
  display_.Start(size.columns, size.rows);
  host_.QuietKeyboard();
  started_ = true;
}

void Console::Finish() {
  // These two run even without a Start or on a second call; only ending the display depends on
  // `started_`.
  host_.LeaveRawMode();
  host_.RestoreKeyboard();
  if (!started_) return;
  started_ = false;
  if (display_.present()) host_.EndDisplay();
}

void Console::ClearScreen() { display_.Clear(); }

int Console::CurrentColumn() const { return draws_on_display_ ? display_.column() : column_counter_; }

// When that changes, the column counter starts again at a line's start, where the display or
// the shell that had the terminal meanwhile left the cursor.
bool Console::DrawsOnDisplay() {
  // Redirected output is tested first, so the display is not asked for when nothing would be drawn
  // on it.
  bool draws = !output_redirected_ && display_.Held();
  if (draws != draws_on_display_) column_counter_ = 1;
  draws_on_display_ = draws;
  return draws;
}

void Console::ApplyFitRule(size_t length) {
  // Refreshes the route first, because CurrentColumn goes by the last answer and the counter may
  // have just been reset.
  DrawsOnDisplay();
  int column = CurrentColumn();
  // At width 80 and column 71 there is room for 10 bytes: a text of 10 stays, one of 11 starts a
  // new line. At column 1 a longer text stays too, since a new line would gain nothing.
  size_t room = static_cast<size_t>(width() - (column - 1));
  if (length > room && column != 1) WriteLineEnd();
}

void Console::WriteText(std::string_view text) {
  ApplyFitRule(text.size());
  WriteBytes(text);
}

void Console::WriteTextLine(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

void Console::WriteBytes(std::string_view text) {
  for (char c : text) WriteByte(static_cast<uint8_t>(c));
}

// Text meant for the display reaches the terminal as plain bytes, with a stand-in for the
// bytes that could drive it.
void Console::WriteByte(uint8_t byte) {
  if (DrawsOnDisplay()) {
    display_.WriteByte(byte);
  } else {
    WriteRedirectedByte(output_redirected_ || ShowsOnATerminal(byte) ? byte : '?');
  }
}

void Console::WriteRedirectedByte(uint8_t byte) {
  switch (byte) {
    case host::kLineFeed:
    // Either byte alone gives a full line end, so the two in a row give two.
    case host::kCarriageReturn:
      host_.WriteStdout("\r\n");
      column_counter_ = 1;
      return;
    case host::kTab:
      // Moves to the next tab stop while the tab itself is sent unexpanded: with a tab width of 8,
      // column 3 becomes 9.
      column_counter_ += host::kTabWidth - (column_counter_ - 1) % host::kTabWidth;
      break;
    case host::kHomeByte:
    case host::kFormFeed:
      column_counter_ = 1;
      break;
    default:
      ++column_counter_;
  }
  char c = static_cast<char>(byte);
  host_.WriteStdout(std::string_view(&c, 1));
}

}  // namespace varno1
