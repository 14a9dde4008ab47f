/*
 * Keeps the window as one flat array of bytes, row after row, and pairs bytes into characters only
 * when a row is read back. Until Resize first gives the window a size, the other public calls find
 * no row in range and do nothing. Put, ClearRows and ScrollUp change single cells without regard
 * to pairs; Whole then cuts a changed stretch at the edges that CharacterStarts finds.
 */
#include "host/console_cells.h"

#include <algorithm>

namespace varno1::host {
namespace {

bool IsControl(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

void ConsoleCells::Resize(int columns, int rows) {
  if (columns == columns_ && rows == rows_) return;
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), ' ');
}

void ConsoleCells::Put(int row, int column, uint8_t byte) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
  cells_[Index(row, column)] = byte;
}

void ConsoleCells::ClearRows(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, rows_);
  if (first > last) return;
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(Index(first, 1)),
            cells_.begin() + static_cast<std::ptrdiff_t>(Index(last, 1) + static_cast<size_t>(columns_)), ' ');
}

void ConsoleCells::ScrollUp(int last_row) {
  last_row = std::min(last_row, rows_);
  if (last_row < 1) return;
  // A forward copy is right although the ranges overlap, since the destination begins before the
  // source. With last_row 1 nothing is copied and only the clearing acts.
  std::copy(cells_.begin() + static_cast<std::ptrdiff_t>(columns_),
            cells_.begin() + static_cast<std::ptrdiff_t>(Index(last_row, 1) + static_cast<size_t>(columns_)),
            cells_.begin());
  ClearRows(last_row, last_row);
}

std::vector<int> ConsoleCells::CharacterStarts(int row) const {
  std::vector<int> starts;
  for (int column = 1; column <= columns_;) {
    starts.push_back(column);
    uint8_t byte = At(row, column);
    bool pair = column < columns_ && code_page_.is_lead(byte) && code_page_.is_character(byte, At(row, column + 1));
    column += pair ? 2 : 1;
  }
  // The closing entry lets Whole take each width as the distance to the next start, the last
  // character's included.
  starts.push_back(columns_ + 1);
  return starts;
}

ConsoleCells::Piece ConsoleCells::Whole(int row, int first, int last) const {
  Piece piece;
  if (row < 1 || row > rows_) return piece;
  first = std::max(first - 1, 1);
  last = std::min(last + 1, columns_);
  std::vector<int> starts = CharacterStarts(row);
  // The character that holds `first`, to the one that holds `last`.
  auto begin = std::upper_bound(starts.begin(), starts.end(), first) - 1;
  // With four columns, starts 1, 2, 4, 5 and cell 3 put, the search runs for 2 and 4, so the piece
  // covers columns 2 to 4.
  auto end = std::upper_bound(starts.begin(), starts.end(), last);
  piece.column = *begin;
  for (auto start = begin; start != end; ++start) {
    int width = start[1] - start[0];
    uint8_t byte = At(row, *start);
    if (width == 2) {
      piece.bytes += static_cast<char>(byte);
      piece.bytes += static_cast<char>(At(row, *start + 1));
    } else {
      piece.bytes += IsControl(byte) || code_page_.is_lead(byte) ? kStandIn : static_cast<char>(byte);
    }
  }
  return piece;
}

}  // namespace varno1::host
