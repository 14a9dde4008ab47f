#include "runtime/line_echo.h"

#include <algorithm>

namespace varno1 {

LineEcho::LineEcho(Display& display, std::string_view lead) : display_(display), lead_(lead) {
  Anchor(0);
  // Bytes shown need not move the host's cursor (a console's cells are written where they
  // stand): it is put where the line begins before the first key is waited for.
  display_.MoveTo(start_.row, start_.column);
  FollowNewTake();
}

void LineEcho::Anchor(size_t lead) {
  origin_ = static_cast<int64_t>(display_.row() - 1) * display_.width() + display_.column() - 1 +
            static_cast<int64_t>(lead);
  scrolls_at_start_ = display_.scrolls();
  takes_ = display_.takes();
  start_ = CellAt(0);
}

bool LineEcho::FollowNewTake() {
  display_.Held();
  if (display_.takes() == takes_) return false;
  Anchor(lead_.size());
  shown_.clear();
  ShowLead();
  return true;
}

void LineEcho::ShowLead() {
  auto index = -static_cast<int64_t>(lead_.size());
  for (char byte : lead_) ShowByteAt(index++, byte);
}

LineEcho::Cell LineEcho::CellAt(int64_t index) const {
  int64_t width = display_.width();
  int64_t cell = origin_ + index;
  int64_t scrolled = static_cast<int64_t>(display_.scrolls() - scrolls_at_start_);
  return {static_cast<int>(cell / width + 1 - scrolled), static_cast<int>(cell % width + 1)};
}

// Right after the last byte the cursor stays in that byte's row (at width + 1 when the byte
// filled the row), as the display does after any text, so that ending the line leaves no
// empty row behind it. An empty line keeps the cursor where the line began.
LineEcho::Cell LineEcho::CursorCell(size_t position, size_t length) const {
  if (position < length) return CellOf(position);
  if (length == 0) {
    int scrolled = static_cast<int>(display_.scrolls() - scrolls_at_start_);
    return {start_.row - scrolled, start_.column};
  }
  Cell last = CellOf(length - 1);
  return {last.row, last.column + 1};
}

void LineEcho::MakeRoomFor(size_t length) {
  if (length == 0) return;
  while (CellOf(length - 1).row > display_.last_row()) {
    display_.MoveTo(display_.last_row(), 1);
    display_.LineEnd();  // scrolls the text view by one row
  }
}

void LineEcho::ShowByteAt(int64_t index, char byte) {
  Cell cell = CellAt(index);
  if (cell.row < 1) return;  // scrolled off the top of the text view
  display_.MoveTo(cell.row, cell.column);
  display_.ShowByte(static_cast<uint8_t>(byte));
}

void LineEcho::Show(const ByteString& line, size_t position) {
  FollowNewTake();
  MakeRoomFor(line.size());
  size_t same = 0;
  while (same < line.size() && same < shown_.size() && line[same] == shown_[same]) ++same;
  for (size_t i = same; i < line.size(); ++i) ShowByteAt(static_cast<int64_t>(i), line[i]);
  for (size_t i = line.size(); i < shown_.size(); ++i) ShowByteAt(static_cast<int64_t>(i), ' ');
  shown_ = line;
  Cell cursor = CursorCell(position, line.size());
  display_.MoveTo(std::max(cursor.row, 1), cursor.column);
}

// The rest of the row the line ends in is blanked too: other text may stand there now.
void LineEcho::Redraw(const ByteString& line, size_t position) {
  if (!FollowNewTake()) ShowLead();
  int64_t index = 0;
  for (char byte : line) ShowByteAt(index++, byte);
  while (CellAt(index).column != 1) ShowByteAt(index++, ' ');
  shown_ = line;
  Show(line, position);
}

}  // namespace varno1
