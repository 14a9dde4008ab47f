// The console's output side against a scripted host: the display model (cursor, wrapping at
// the width, the command bytes, the blank last row, scrolling) and redirected output (CR LF,
// the column counter and its tab stops, the fit rule).
#include "runtime/console.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/fake_host.h"

namespace varno1 {
namespace {

using testing::FakeHost;

// Checks two sides of one display: Row() reads the cells that reached the fake host, while
// Cursor() asks the console's own model. A test that looks at both catches the model and the
// screen drifting apart.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flags are set before Start(), which takes the display; with none of them set, as in
    // RedirectedOutputTest, the same writes go to standard output.
    host.stdin_is_terminal = true;
    host.stdout_is_terminal = true;
    host.has_display = true;
    console.Start();
    // Gives the tests a blank screen with the cursor at (1, 1), the position their row and column
    // numbers are counted from.
    console.ClearScreen();
  }
  Display& display() { return console.display(); }
  // Where the model's cursor stands, as (row, column).
  std::pair<int, int> Cursor() { return {display().row(), display().column()}; }
  std::string Row(int row) { return host.Row(row); }
  // Fills a row up to the fake's 80 columns. The text may be at most 80 bytes long: the
  // subtraction is unsigned and would wrap to a huge count for a longer one.
  static std::string Padded(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
  }

  // Declared ahead of the console, so that the host is built before the console that is given it
  // and destroyed after it.
  FakeHost host;
  Console console{host};
};

TEST_F(DisplayTest, StartTakesTheDisplayAndFinishGivesItBack) {
  EXPECT_TRUE(host.display_taken);
  console.Finish();
  EXPECT_FALSE(host.display_taken);
  EXPECT_FALSE(host.raw);
}

// The 80th byte leaves the cursor at column 81 of row 1 instead of wrapping at once, so the line
// end has a single move to make, to row 2. An early wrap would put "next" in row 3.
TEST_F(DisplayTest, FullRowThenLineEndLeavesNoEmptyRow) {
  console.WriteTextLine(std::string(80, 'x'));
  console.WriteTextLine("next");
  EXPECT_EQ(Row(1), std::string(80, 'x'));
  EXPECT_EQ(Row(2), Padded("next"));
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

TEST_F(DisplayTest, ByteAfterTheLastColumnWrapsToTheNextRow) {
  console.WriteText(std::string(80, 'x'));
  EXPECT_EQ(Cursor(), std::make_pair(1, 81));  // waits beyond the row
  console.WriteBytes("yz");
  EXPECT_EQ(Row(2), Padded("yz"));
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
}

TEST_F(DisplayTest, EmptyLineMovesToTheNextRow) {
  console.WriteTextLine("");
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  // Display text goes to the host as cells, so a line end here must leave no CR LF in standard
  // output.
  EXPECT_EQ(host.stdout_bytes, "");
}

TEST_F(DisplayTest, LastRowStaysBlankAndTheTextViewScrolls) {
  for (int line = 1; line <= 30; ++line) console.WriteTextLine("line " + std::to_string(line));
  // 30 line ends from row 1: 23 moves down, then 7 scrolls.
  EXPECT_EQ(display().scrolls(), 7u);
  EXPECT_EQ(Row(1), Padded("line 8"));
  EXPECT_EQ(Row(23), Padded("line 30"));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Row(25), Padded(""));
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(DisplayTest, ClearScreenBlanksEveryRowAndHomesTheCursor) {
  console.WriteTextLine("some text");
  console.WriteText("more");
  console.ClearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), Padded("")) << "row " << row;
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(host.stdout_bytes, "");
}

// One command byte written with the cursor at (row, column): where the cursor goes.
struct CommandCase {
  // Becomes the test's name through the generator below the table, so it must be unique there and
  // hold just letters, digits or underscores.
  const char* name;
  uint8_t byte;
  int row, column;
  int to_row, to_column;
};

class DisplayCommandTest : public DisplayTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(DisplayCommandTest, MovesTheCursor) {
  const CommandCase& c = GetParam();
  // Column 81 is a legal place to start from: it stands for a full row whose wrap is still
  // pending.
  display().MoveTo(c.row, c.column);
  console.WriteByte(c.byte);
  EXPECT_EQ(Cursor(), std::make_pair(c.to_row, c.to_column));
}

// Tab stops lie at columns 1, 9, 17 and so on, eight apart. From column 80 the next one is 81, the
// pending place past the row; from 81 the tab counts from column 1 of the next row and reaches 9.
// Right and Down stop at row 24, the end of the text view, and do not scroll, unlike a line end.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayCommandTest,
    ::testing::Values(CommandCase{"TabToNextStop", 9, 3, 1, 3, 9},
                      CommandCase{"TabFromBeforeStop", 9, 3, 8, 3, 9},
                      CommandCase{"TabOnAStopStillMoves", 9, 3, 9, 3, 17},
                      CommandCase{"TabFromLastColumn", 9, 3, 80, 3, 81},
                      CommandCase{"TabBeyondTheRowGoesOnInTheNext", 9, 3, 81, 4, 9},
                      CommandCase{"LineFeedIsLineEnd", 10, 3, 40, 4, 1},
                      CommandCase{"CarriageReturnIsLineEnd", 13, 3, 40, 4, 1},
                      CommandCase{"LineEndBeyondTheRow", 13, 3, 81, 4, 1},
                      CommandCase{"HomeToTopLeft", 11, 12, 40, 1, 1},
                      CommandCase{"RightOneColumn", 28, 5, 10, 5, 11},
                      CommandCase{"RightFromLastColumnToNextRow", 28, 5, 80, 6, 1},
                      CommandCase{"RightStopsAtTheEndOfTheView", 28, 24, 80, 24, 80},
                      CommandCase{"LeftOneColumn", 29, 5, 10, 5, 9},
                      CommandCase{"LeftFromFirstColumnToRowAbove", 29, 5, 1, 4, 80},
                      CommandCase{"LeftStopsAtTheTop", 29, 1, 1, 1, 1},
                      CommandCase{"UpOneRow", 30, 5, 10, 4, 10},
                      CommandCase{"UpStopsAtTheTop", 30, 1, 10, 1, 10},
                      CommandCase{"DownOneRow", 31, 5, 10, 6, 10},
                      CommandCase{"DownStopsAtTheLastViewRow", 31, 24, 10, 24, 10}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// From column 2 the tab blanks columns 2 to 8, the letters b to h, and stops at column 9, where
// "i" survives. A tab that just moved the cursor would leave the old letters standing.
TEST_F(DisplayTest, TabWritesBlanksOverWhatStoodThere) {
  console.WriteBytes("abcdefghij");
  display().MoveTo(1, 2);
  console.WriteByte(9);
  EXPECT_EQ(Row(1), Padded("a       ij"));
}

TEST_F(DisplayTest, FormFeedClearsTheTextViewOnly) {
  console.WriteTextLine("top");
  // Row 24 is the last row of the text view, so text in both its first and last rows has to go.
  display().MoveTo(24, 5);
  console.WriteBytes("bottom");
  console.WriteByte(12);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), Padded("")) << "row " << row;
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(DisplayTest, LineEndOnTheLastViewRowScrolls) {
  console.WriteTextLine("first");
  display().MoveTo(24, 1);
  console.WriteText("last");
  console.WriteByte(10);
  // One line end on row 24 makes one scroll: "last" moves up to row 23, "first" leaves the top,
  // and the cursor keeps its row.
  EXPECT_EQ(display().scrolls(), 1u);
  EXPECT_EQ(Row(23), Padded("last"));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(DisplayTest, BeepGoesToStandardOutputAndLeavesTheCursor) {
  console.WriteBytes("ab");
  console.WriteByte(7);
  EXPECT_EQ(host.stdout_bytes, "\a");
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
}

TEST_F(DisplayTest, BytesWithoutACommandAreShownAsCells) {
  // Each takes one cell; the host decides how a control byte looks.
  const std::string bytes = {'\0', '\x01', '\x08', '\x0E', '\x1B', '\x7F', '\x80', '\xFF'};
  // The string is built from a list of characters, so its leading zero byte counts as data. Eight
  // bytes fill eight cells and bring the cursor to column 9; even 8 neither moves back nor erases.
  console.WriteBytes(bytes);
  EXPECT_EQ(Row(1).substr(0, bytes.size()), bytes);
  EXPECT_EQ(Cursor(), std::make_pair(1, 9));
  EXPECT_EQ(host.stdout_bytes, "");
}

// The fit rule on the display: a text that does not fit in the rest of the row starts a new
// one, unless the cursor already stands at the start of a row.
struct FitCase {
  const char* name;
  size_t before;  // bytes already on the row
  size_t length;
  bool new_row;
};

class DisplayFitTest : public DisplayTest, public ::testing::WithParamInterface<FitCase> {};

// The first text sets the starting column and the second is put to the fit rule; the place of the
// first 'b' tells where it began. Were it in the other row, find() would give npos and the check
// would fail.
TEST_P(DisplayFitTest, StartsANewRowOnlyWhenTheTextDoesNotFit) {
  const FitCase& c = GetParam();
  console.WriteText(std::string(c.before, 'a'));
  console.WriteText(std::string(c.length, 'b'));
  int expected_row = c.new_row ? 2 : 1;
  std::string row = Row(expected_row);
  size_t first_b = row.find('b');
  EXPECT_EQ(first_b, c.new_row ? 0 : c.before) << row;
}

// The limit is the sum of both lengths: 9 + 71 = 80 fills the row exactly, 9 + 72 = 81 is one too
// many; likewise 17 + 63 and 17 + 64. The 200 bytes fit no row, but from column 1 a new row would
// gain nothing, so they start in place and wrap.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayFitTest,
    ::testing::Values(FitCase{"BannerTailOf71Fits", 9, 71, false},
                      FitCase{"BannerTailOf72StartsNewRow", 9, 72, true},
                      FitCase{"FileNotFoundNameOf63Fits", 17, 63, false},
                      FitCase{"FileNotFoundNameOf64StartsNewRow", 17, 64, true},
                      FitCase{"FromColumnOneNeverMoves", 0, 200, false}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// While the display is another program's, its text goes to the terminal as plain lines, with
// a stand-in for the bytes that could drive it, and nothing is cleared. Once held again it is
// drawn on from the start of a fresh line, the text view's last row.
TEST_F(DisplayTest, LentDisplayGetsPlainLinesThenIsDrawnOnFromAFreshLine) {
  console.WriteTextLine("top");
  host.display_lent = true;
  console.ClearScreen();
  console.WriteTextLine("A\x1b" "B\tC");
  EXPECT_EQ(host.stdout_bytes, "A?B\tC\r\n");
  EXPECT_EQ(Row(1), Padded("top"));
  host.display_lent = false;
  host.display_regained = true;
  console.WriteText("again");
  EXPECT_EQ(Row(24), Padded("again"));
  EXPECT_EQ(Cursor(), std::make_pair(24, 6));
}

// An empty text needs no room, so it fits even at column 81; otherwise writing nothing would use
// up a line.
TEST_F(DisplayTest, EmptyTextAfterAFullRowDoesNotEndTheLine) {
  console.WriteText(std::string(80, 'a'));
  console.WriteText("");
  EXPECT_EQ(Cursor(), std::make_pair(1, 81));
}

// Ten columns are left for 15 bytes. WriteText would move them whole to row 2, but WriteBytes
// splits them after the tenth.
TEST_F(DisplayTest, PromptBytesSkipTheFitRule) {
  console.WriteText(std::string(70, 'a'));
  console.WriteBytes("What character?");
  EXPECT_EQ(Row(1), std::string(70, 'a') + "What chara");
  EXPECT_EQ(Row(2), Padded("cter?"));
}

class RedirectedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { console.Start(); }
  FakeHost host;  // no terminal anywhere
  Console console{host};
};

// Either control byte alone is a full line end, and WriteLineEnd gives the same pair, so the
// output has one form of line end whichever way it was asked for.
TEST_F(RedirectedOutputTest, CarriageReturnAndLineFeedEachBecomeCrLf) {
  console.WriteTextLine("a");
  console.WriteBytes("b\nc\rd");
  console.WriteLineEnd();
  console.WriteTextLine("");  // an empty line
  EXPECT_EQ(host.stdout_bytes, "a\r\nb\r\nc\r\nd\r\n\r\n");
}

TEST_F(RedirectedOutputTest, ClearScreenWritesNothingAndKeepsTheColumn) {
  console.WriteText("abc");
  console.ClearScreen();
  EXPECT_EQ(host.stdout_bytes, "abc");
  // The column follows what went to standard output. Since clearing sends nothing there, a reset
  // to 1 would mislead the fit rule for the next text.
  EXPECT_EQ(console.CurrentColumn(), 4);
}

// Builds its own host because neither fixture has this mix: a display is present, yet standard
// output is not a terminal.
TEST(RedirectedOutputWithDisplayTest, TextGoesToOutputWhileClearingTouchesOnlyTheDisplay) {
  FakeHost host;
  host.stdin_is_terminal = true;
  host.has_display = true;  // the controlling terminal, with standard output in a file
  Console console(host);
  console.Start();
  console.WriteText("abc");
  EXPECT_EQ(host.Row(1), std::string(80, ' ')) << "output text reached the display";
  // Put straight into the host, past the console, so that row 5 can come out blank only if
  // ClearScreen really reached the display.
  host.PutCell(5, 5, 'x');
  console.ClearScreen();
  EXPECT_EQ(host.stdout_bytes, "abc");
  EXPECT_EQ(host.Row(5), std::string(80, ' '));
  EXPECT_EQ(console.CurrentColumn(), 4);
}

TEST_F(RedirectedOutputTest, NothingIsWrapped) {
  console.WriteTextLine(std::string(200, 'x'));
  EXPECT_EQ(host.stdout_bytes, std::string(200, 'x') + "\r\n");
}

// The column counter after some bytes written from column 1.
struct ColumnCase {
  const char* name;
  // Bytes to write in one call; the expected column is 1-based and names where the next byte would
  // go.
  std::string bytes;
  int column;
};

class ColumnCounterTest : public RedirectedOutputTest,
                          public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnCounterTest, Counts) {
  console.WriteBytes(GetParam().bytes);
  EXPECT_EQ(console.CurrentColumn(), GetParam().column);
  // The bytes themselves go out unchanged (apart from line ends).
  if (GetParam().bytes.find_first_of("\r\n") == std::string::npos) {
    EXPECT_EQ(host.stdout_bytes, GetParam().bytes);
  }
}

// A tab moves to the next stop after the current column: eight digits end at column 9, itself a
// stop, so the tab goes on to 17. Vertical tab and form feed reset the count although they go out
// as they are. The bell counts as one column here, while on the display it leaves the cursor
// alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ColumnCounterTest,
    ::testing::Values(
        ColumnCase{"Start", "", 1}, ColumnCase{"PlainBytes", "abc", 4},
        ColumnCase{"TabFromStart", "\t", 9}, ColumnCase{"TabFromBeforeStop", "1234567\t", 9},
        ColumnCase{"TabOnAStop", "12345678\t", 17}, ColumnCase{"TwoTabs", "a\t\t", 17},
        ColumnCase{"VerticalTabResets", "abc\v", 1}, ColumnCase{"FormFeedResets", "abc\f", 1},
        ColumnCase{"LineEndResets", "abc\r", 1}, ColumnCase{"LineFeedResets", "abc\n", 1},
        ColumnCase{"ControlByteCountsOne", std::string("a\x1b\x07", 3), 4},
        ColumnCase{"NoWrapPastTheWidth", std::string(100, 'x'), 101}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

// The 80-column width still governs the fit rule without a display. Column 9 leaves 80 - 8 = 72
// places, which the second text fills exactly; at column 81 even one byte gets a CR LF first.
TEST_F(RedirectedOutputTest, FitRuleReadsTheColumnCounterWithItsTabStops) {
  console.WriteText("1234567\t");  // column 9: room for 72
  console.WriteText(std::string(72, 'a'));
  EXPECT_EQ(host.stdout_bytes, "1234567\t" + std::string(72, 'a'));
  console.WriteText("b");  // column 81: no room
  EXPECT_EQ(host.stdout_bytes, "1234567\t" + std::string(72, 'a') + "\r\nb");
}

}  // namespace
}  // namespace varno1
