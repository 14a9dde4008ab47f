// The console's cells: what is written never splits a double-byte character, a lone lead byte
// and a control byte show as a stand-in, and a character drawn before over cells put anew is
// written again. The code page here reads 0x81-0xFE as lead bytes and 0x40-0xFE (not 0x7F)
// as trail bytes, as GBK does.
#include "host/console_cells.h"

#include <gtest/gtest.h>

namespace varno1::host {
namespace {

ConsoleCells GbkLike() {
  return ConsoleCells({[](uint8_t b) { return b >= 0x81 && b <= 0xFE; },
                       [](uint8_t, uint8_t t) { return t >= 0x40 && t <= 0xFE && t != 0x7F; }});
}

void PutText(ConsoleCells& cells, int row, int column, std::string_view text) {
  for (char c : text) cells.Put(row, column++, static_cast<uint8_t>(c));
}

struct Written {
  int column;
  std::string bytes;
};

Written WholeOf(const ConsoleCells& cells, int row, int first, int last) {
  ConsoleCells::Piece piece = cells.Whole(row, first, last);
  return {piece.column, piece.bytes};
}

void ExpectWritten(const Written& got, int column, std::string_view bytes) {
  EXPECT_EQ(got.column, column);
  EXPECT_EQ(got.bytes, bytes);
}

// Typed one byte at a time, as the line editor echoes: the lead byte alone is the stand-in,
// and its trail byte brings the whole character.
TEST(ConsoleCells, EchoOfACharacterTypedByteByByte) {
  ConsoleCells cells = GbkLike();
  cells.Resize(10, 3);
  PutText(cells, 1, 1, "AB");
  cells.Put(1, 3, 0xB5);
  ExpectWritten(WholeOf(cells, 1, 3, 3), 2, "B? ");
  cells.Put(1, 4, 0xC4);
  ExpectWritten(WholeOf(cells, 1, 4, 4), 3, "\xB5\xC4 ");
  // Backspace: the trail byte gives way to a blank, and the lead byte is alone again.
  cells.Put(1, 4, ' ');
  ExpectWritten(WholeOf(cells, 1, 4, 4), 3, "?  ");
}

TEST(ConsoleCells, PiecesBeginAndEndOnTheEdgesOfCharacters) {
  ConsoleCells cells = GbkLike();
  cells.Resize(8, 2);
  PutText(cells, 1, 1, "\xB5\xC4\xC8\xCB\xD2\xBB");
  // The middle character's first cell: the character before it reaches the cell beside, and
  // comes whole too.
  ExpectWritten(WholeOf(cells, 1, 3, 3), 1, "\xB5\xC4\xC8\xCB");
  ExpectWritten(WholeOf(cells, 1, 4, 4), 3, "\xC8\xCB\xD2\xBB");
  // A lead byte in the last column has no room for its trail: the stand-in.
  PutText(cells, 2, 7, "A\xB5");
  ExpectWritten(WholeOf(cells, 2, 8, 8), 7, "A?");
  // Control bytes never reach the console raw; a byte the code page reads alone does.
  PutText(cells, 2, 1, "\x1B\x07\x7F\x80");
  ExpectWritten(WholeOf(cells, 2, 1, 4), 1, "???\x80 ");
}

TEST(ConsoleCells, ClearingAndScrollingMoveTheCellsWithTheScreen) {
  ConsoleCells cells = GbkLike();
  cells.Resize(4, 3);
  PutText(cells, 2, 1, "\xB5\xC4");
  cells.ScrollUp(2);
  ExpectWritten(WholeOf(cells, 1, 2, 2), 1, "\xB5\xC4 ");
  ExpectWritten(WholeOf(cells, 2, 1, 1), 1, "  ");
  cells.ClearRows(1, 1);
  ExpectWritten(WholeOf(cells, 1, 1, 1), 1, "  ");
}

}  // namespace
}  // namespace varno1::host
