// The cells of a console window as the tool drew them, for a console that converts the bytes of
// each call on its own (the Windows console): what is written there must never split a
// double-byte character of the console's code page, or neither half shows as a character.
//
// Each cell holds one byte as the tool put it. A row is read from its first cell: a lead byte
// and the cell after it that completes a character are one character of two cells; a lead byte
// that nothing completes (the last cell of a row, a byte typed alone) shows as a one-cell
// stand-in, as does a control byte, so that no text can drive the console. Editing stays byte
// by byte: the cells are the tool's, the pairing is only how they are shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varno1::host {

class ConsoleCells {
 public:
  // Whether `lead` begins a double-byte character, and whether `lead`, `trail` is one.
  struct CodePage {
    std::function<bool(uint8_t)> is_lead;
    std::function<bool(uint8_t, uint8_t)> is_character;
  };

  // Shown in place of a byte that is not to reach the console as it is.
  static constexpr char kStandIn = '?';

  explicit ConsoleCells(CodePage code_page) : code_page_(std::move(code_page)) {}

  // A window of blank cells; a window of the same size keeps its cells.
  void Resize(int columns, int rows);
  void Put(int row, int column, uint8_t byte);  // 1-based, within the window
  void ClearRows(int first, int last);
  void ScrollUp(int last_row);  // rows 2..last_row up by one, last_row blank

  // What brings cells first..last of `row`, just put, to the console whole: the bytes to write
  // from `column` on, which begins and ends on a character's edge and takes in the cell on
  // either side, since a character drawn there before may have reached into the cells put.
  struct Piece {
    int column = 1;
    std::string bytes;
  };
  Piece Whole(int row, int first, int last) const;

 private:
  // The column each character of a row begins at, and one past the last.
  std::vector<int> CharacterStarts(int row) const;
  uint8_t At(int row, int column) const { return cells_[Index(row, column)]; }
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) + static_cast<size_t>(column - 1);
  }

  CodePage code_page_;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<uint8_t> cells_;
};

}  // namespace varno1::host
