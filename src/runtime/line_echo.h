// The echo of the line being edited: keeps the display showing the line from where it began,
// going on in the next row when it is longer than the rest of the row, with the cursor at the
// editing position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/console.h"
#include "runtime/text_storage.h"

namespace varno1 {

class LineEcho {
 public:
  // The line begins at the display's cursor.
  explicit LineEcho(Display& display);

  // Redraws what changed since the last call and puts the cursor at `position`.
  void Show(const ByteString& line, size_t position);
  // Draws the whole line again, and `lead` (what stands right before it: the prompt) too, for
  // a display that may have been written over.
  void Redraw(std::string_view lead, const ByteString& line, size_t position);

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
  void MakeRoomFor(size_t length);
  void ShowByteAt(int64_t index, char byte);

  Display& display_;
  Cell start_;      // the display's cursor when the line began
  int64_t origin_;  // the line's first cell, counted in cells from the text view's top at start
  uint64_t scrolls_at_start_;
  ByteString shown_;
};

}  // namespace varno1
