// The echo of the line being edited: keeps the display showing the line from where it began,
// going on in the next row when it is longer than the rest of the row, with the cursor at the
// editing position. A display taken anew (after a stop, or from the background) shows the lead
// and the line again from the start of the fresh line it gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/console.h"
#include "runtime/text_storage.h"

namespace varno1 {

class LineEcho {
 public:
  // The line begins at the display's cursor, right after `lead` (the prompt).
  LineEcho(Display& display, std::string_view lead);

  // Redraws what changed since the last call and puts the cursor at `position`.
  void Show(const ByteString& line, size_t position);
  // Draws the whole line again, and the lead too, for a display that may have been written
  // over.
  void Redraw(const ByteString& line, size_t position);

 private:
  struct Cell {
    int row;
    int column;  // width + 1 for the place right after a byte in the last column
  };

  // Where the byte at `index` of the line stands now; the rows of the text view may have
  // scrolled since the line began.
  Cell CellOf(size_t index) const { return CellAt(static_cast<int64_t>(index)); }
  Cell CellAt(int64_t index) const;  // negative: before the line
  Cell CursorCell(size_t position, size_t length) const;
  // The line begins `lead_` cells after the display's cursor.
  void Anchor(size_t lead);
  // Shows the lead again, at the start of the fresh line, when the display was taken anew.
  bool FollowNewTake();
  void ShowLead();
  void MakeRoomFor(size_t length);
  void ShowByteAt(int64_t index, char byte);

  Display& display_;
  std::string_view lead_;
  Cell start_{};        // where the line began
  int64_t origin_ = 0;  // the line's first cell, counted in cells from the text view's top then
  uint64_t scrolls_at_start_ = 0;
  uint64_t takes_ = 0;  // the display's takes when the line began
  ByteString shown_;
};

}  // namespace varno1
