// Prompted input: from redirected standard input (the text item and the exact output), and on
// a terminal (the echo on the display, the cursor, raw mode).
#include "runtime/prompt.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "unit/fake_host.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunEnded;

// The prompt is passed without "? ", which ReadPromptedInput adds: 34 bytes become the 36 of
// kAsked. Typed text therefore starts in column 37 and has 44 cells left in a row of 80.
constexpr std::string_view kPrompt = "What character do you want to find";
const std::string kAsked = "What character do you want to find? ";  // 36 bytes
const std::string kRedo = "\r\nRedo from start\r\n";  // after the line end of the refused line

// Remembers the cursor shape at every wait for a key.
class WatchedHost : public FakeHost {
 public:
  // Both values are noted before the key is fetched, so they show the state the editor set up for
  // that wait.
  int ReadKey(int timeout_ms) override {
    shapes_at_wait.push_back(cursor_shape);
    raw_at_wait.push_back(raw);
    return FakeHost::ReadKey(timeout_ms);
  }
  std::vector<host::CursorShape> shapes_at_wait;
  std::vector<bool> raw_at_wait;
};

// Writes over the first row when the process is continued, as a shell does while it is stopped.
class ScribblingHost : public WatchedHost {
 public:
  // The row is overwritten after the resume key is taken and before the editor sees it, so
  // whatever the row shows later was drawn in answer to that key.
  int ReadKey(int timeout_ms) override {
    int key = WatchedHost::ReadKey(timeout_ms);
    if (key == host::kKeyResumed && scribble_at_resume) {
      for (int column = 1; column <= 80; ++column) PutCell(1, column, '#');
    }
    return key;
  }
  bool scribble_at_resume = false;
};

struct Outcome {
  ByteString item;
  int exit_code = -1;  // -1: an item was returned
};

Outcome Ask(FakeHost& host) {
  Console console(host);
  RunEnd end(host, console);
  console.Start();
  Outcome outcome;
  outcome.exit_code = testing::ExitCodeOf([&] { outcome.item = ReadPromptedInput(console, end, kPrompt); });
  return outcome;
}

struct RedirectedCase {
  const char* name;
  std::string typed;
  ByteString item;
  int exit_code;
  std::string output;  // after the first prompt
};

void PrintTo(const RedirectedCase& c, std::ostream* os) { *os << c.name; }

class RedirectedCases : public ::testing::TestWithParam<RedirectedCase> {};

// The output is compared in full, so a stray echo of typed text on standard output would fail
// here.
TEST_P(RedirectedCases, GiveTheItemAndTheExactOutput) {
  const RedirectedCase& c = GetParam();
  FakeHost host;
  host.stdin_bytes = c.typed;
  Outcome outcome = Ask(host);
  EXPECT_EQ(outcome.exit_code, c.exit_code);
  EXPECT_EQ(outcome.item, c.item);
  EXPECT_EQ(host.stdout_bytes, kAsked + c.output);
}

// It starts with a line end because the line holding the question is still open when the input
// runs out.
const std::string kEnd62 = "\r\nInput past end of file in module VARNO1IN at address 1A3F:0010\r\n";

// In word_moves two moves back lead from 7 over 4 to 0, X replaces "o", the move on returns to 4
// and Y replaces "t": "Xne Ywo". In "limit" the 256th byte is dropped with a beep, which stands
// before the line end. Literals such as "\x0b" "a" are split because a hex escape takes in each
// hex digit that follows, and "a" is one.
INSTANTIATE_TEST_SUITE_P(
    Lines, RedirectedCases,
    ::testing::Values(
        RedirectedCase{"plain", "ab\r", "ab", -1, "\r\n"},
        RedirectedCase{"blanks_around", "   ab  \r", "ab", -1, "\r\n"},
        RedirectedCase{"blanks_inside", " a b \r", "a b", -1, "\r\n"},
        RedirectedCase{"comma_refused_then_quoted", "a,b\r\"a,b\"\r", "a,b", -1, "\r\n" + kRedo + kAsked + "\r\n"},
        RedirectedCase{"refused_twice", ",\r\"\"x\rok\r", "ok", -1, "\r\n" + kRedo + kAsked + "\r\n" + kRedo + kAsked + "\r\n"},
        RedirectedCase{"open_quote", "\"ab\r", "ab", -1, "\r\n"},
        RedirectedCase{"quote_keeps_blanks", "  \" ab \"\r", " ab ", -1, "\r\n"},
        RedirectedCase{"text_after_quote", "\"ab\"x\rz\r", "z", -1, "\r\n" + kRedo + kAsked + "\r\n"},
        RedirectedCase{"blanks_after_quote", "\"ab\"  \r", "ab", -1, "\r\n"},
        RedirectedCase{"lone_quote", "\"\r", "", -1, "\r\n"},
        RedirectedCase{"tab", "a\tb\r", "a       b", -1, "\r\n"},
        RedirectedCase{"empty", "\r", "", -1, "\r\n"},
        RedirectedCase{"blanks_only", "    \r", "", -1, "\r\n"},
        RedirectedCase{"case_kept", "aBc\r", "aBc", -1, "\r\n"},
        RedirectedCase{"double_byte", "\xB0\xA1\xB0\xA2\xB0\xA3\r", "\xB0\xA1\xB0\xA2\xB0\xA3", -1, "\r\n"},
        RedirectedCase{"limit", std::string(256, 'x') + "\r", std::string(255, 'x'), -1, "\a\r\n"},
        RedirectedCase{"esc_empties", "abc\x1bxy\r", "xy", -1, "\r\n"},
        RedirectedCase{"ctrl_u_empties", "abc\x15y\r", "y", -1, "\r\n"},
        RedirectedCase{"backspace", "abx\bc\r", "abc", -1, "\r\n"},
        RedirectedCase{"word_moves", "one two\x02\x02X\x06Y\r", "Xne Ywo", -1, "\r\n"},
        RedirectedCase{"home_end", "bc\x0b" "a\x0e" "d\r", "acd", -1, "\r\n"},
        RedirectedCase{"home_then_insert", "bc\x0b\x12" "a\x0e" "d\r", "abcd", -1, "\r\n"},
        RedirectedCase{"ctrl_e", "abcdef\x1d\x1d\x1d\x05\r", "abc", -1, "\r\n"},
        RedirectedCase{"right_stores_blank", "a\x1c\x1c" "b\r", "a  b", -1, "\r\n"},
        RedirectedCase{"beep_byte", "a\x07" "b\r", "ab", -1, "\a\r\n"},
        RedirectedCase{"nothing_bytes", "a\n\x14" "b\r", "ab", -1, "\r\n"},
        RedirectedCase{"nul_as_254", std::string("a\0b\r", 4), "a\xFE" "b", -1, "\r\n"},
        RedirectedCase{"del_byte_stored", "a\x7f\r", "a\x7f", -1, "\r\n"},
        RedirectedCase{"high_bytes", "\xff\xff\xfe\r", "\xff\xff\xfe", -1, "\r\n"},
        RedirectedCase{"cr_lf", "ab\r\n", "ab", -1, "\r\n"},
        RedirectedCase{"empty_input", "", "", 62, kEnd62},
        RedirectedCase{"no_line_end", "ab", "", 62, kEnd62},
        RedirectedCase{"ends_after_refusal", "a,b\r", "", 62, "\r\n" + kRedo + kAsked + kEnd62},
        RedirectedCase{"break", "ab\x03rest\r", "", 130, "*Break*"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever redirected input holds, the run gets an item, asks again, or ends with error 62 or
// the break report.
TEST(PromptFromAnyBytes, EndsWithAnItemOrADefinedEnd) {
  std::mt19937 random(2026);
  for (int round = 0; round < 300; ++round) {
    FakeHost host;
    // Lengths up to 600 leave room for lines beyond the limit of 255 bytes.
    std::uniform_int_distribution<int> length(0, 600), byte(0, 255);
    for (int i = length(random); i > 0; --i) host.stdin_bytes += static_cast<char>(byte(random));
    Outcome outcome = Ask(host);
    // Error 62 comes from input that runs out before a line is accepted, 130 from a byte 3 among
    // the random ones.
    EXPECT_TRUE(outcome.exit_code == -1 || outcome.exit_code == 62 || outcome.exit_code == 130)
        << outcome.exit_code;
    EXPECT_LE(outcome.item.size(), 255u);
  }
}

// Input and output are both a terminal here, so the question and the echo share one display. Keys
// are queued before Ask runs; once the queue is empty, a further wait ends the run with error 62.
class TerminalPrompt : public ::testing::Test {
 protected:
  TerminalPrompt() {
    host.stdin_is_terminal = true;
    host.stdout_is_terminal = true;
    host.has_display = true;
  }
  void Type(std::string_view bytes) {
    for (char c : bytes) host.keys.push_back(static_cast<unsigned char>(c));
  }
  void Press(int key) { host.keys.push_back(key); }
  // Row returns all 80 cells, so comparing with padded text also proves that nothing is left over
  // to the right of it.
  static std::string Padded(std::string text) {
    text.resize(80, ' ');
    return text;
  }

  ScribblingHost host;
};

TEST_F(TerminalPrompt, EchoesTheLineAndLeavesTheCursorOnTheNextRow) {
  Type("ab\r");
  EXPECT_EQ(Ask(host).item, "ab");
  EXPECT_EQ(host.Row(1), Padded(kAsked + "ab"));
  EXPECT_EQ(host.cursor_row, 2);
  EXPECT_EQ(host.cursor_column, 1);
  EXPECT_EQ(host.stdout_bytes, "");  // all of it went to the display
  EXPECT_FALSE(host.raw);
  EXPECT_EQ(host.cursor_shape, host::CursorShape::kHidden);
}

// The editor waits four times: for "a", Insert, "b" and Enter. Insert is read under the underline
// cursor and changes the shape from the next wait on, hence two of each.
TEST_F(TerminalPrompt, CursorIsUnderlineWhileOverwritingAndBlockWhileInsertingAndRawModeHolds) {
  Type("a");
  Press(host::kKeyInsert);
  Type("b\r");
  Ask(host);
  using host::CursorShape;
  EXPECT_EQ(host.shapes_at_wait,
            (std::vector{CursorShape::kUnderline, CursorShape::kUnderline, CursorShape::kBlock,
                         CursorShape::kBlock}));
  EXPECT_EQ(host.raw_at_wait, (std::vector<bool>{true, true, true, true}));
}

// Home and Delete turn "abcd" into "bcd" at position 0 and Right moves to 1, which is column 36 +
// 1 + 1 = 38. The padded row shows that the old fourth cell was blanked.
TEST_F(TerminalPrompt, EditsAreRedrawnWithTheCursorAtTheEditingPosition) {
  Type("abcd");
  Press(host::kKeyHome);
  Press(host::kKeyDelete);
  Press(host::kKeyRight);
  // then the keyboard goes away: the run ends and the screen stays
  Outcome outcome = Ask(host);
  EXPECT_EQ(outcome.exit_code, 62);
  EXPECT_EQ(host.Row(1), Padded(kAsked + "bcd"));
  EXPECT_EQ(host.cursor_row, 1);
  EXPECT_EQ(host.cursor_column, 38);
}

// Of 50 bytes, 44 fill the first row and 6 go to the second, with the cursor in column 7. In the
// second half Esc empties such a line, and the row it no longer needs must be blank again.
TEST_F(TerminalPrompt, LongLineGoesOnInTheNextRowAndShrinksBack) {
  Type(std::string(50, 'x'));
  Ask(host);  // the keys run out: the run ends with the line on the screen
  EXPECT_EQ(host.Row(1), kAsked + std::string(44, 'x'));
  EXPECT_EQ(host.Row(2), Padded(std::string(6, 'x')));
  EXPECT_EQ(host.cursor_row, 2);
  EXPECT_EQ(host.cursor_column, 7);

  host.keys = {};
  Type(std::string(50, 'x') + "\x1b" "y\r");
  EXPECT_EQ(Ask(host).item, "y");
  EXPECT_EQ(host.Row(1), Padded(kAsked + "y"));
  EXPECT_EQ(host.Row(2), Padded(""));
  EXPECT_EQ(host.cursor_row, 2);  // the line end after the one-row line
}

// 36 + 44 cells fill the row exactly. The line end must lead to the start of row 2; a wrap
// followed by a separate line end would leave the cursor on row 3.
TEST_F(TerminalPrompt, LineFillingTheRowEndsWithoutAnEmptyRow) {
  Type(std::string(44, 'x') + "\r");
  EXPECT_EQ(Ask(host).item, std::string(44, 'x'));
  EXPECT_EQ(host.Row(1), kAsked + std::string(44, 'x'));
  EXPECT_EQ(host.cursor_row, 2);
  EXPECT_EQ(host.cursor_column, 1);
}

// The 23 lines written first put the question on row 24, the last one text may use. The console is
// built here, not by Ask, because the test writes to it beforehand and reads its scroll count
// afterwards.
TEST_F(TerminalPrompt, LineOnTheLastRowScrollsTheTextViewAndFollowsIt) {
  Console console(host);
  RunEnd end(host, console);
  console.Start();
  for (int i = 1; i < 24; ++i) console.WriteTextLine("row " + std::to_string(i));
  Type(std::string(60, 'x'));
  Press(host::kKeyHome);
  Type("A");
  Press(host::kKeyEndOfLine);
  Type("B\r");
  EXPECT_EQ(ReadPromptedInput(console, end, kPrompt), "A" + std::string(59, 'x') + "B");
  // The question and 60 bytes need 96 cells, so a second row is made by the first scroll. Two
  // scrolls move "row 23" up to row 21.
  EXPECT_EQ(console.display().scrolls(), 2u);  // once for the long line, once for its line end
  EXPECT_EQ(host.Row(21), Padded("row 23"));
  // "A" replaces the first x and "B" is added at the end, which makes 61 bytes: 44 on this row and
  // 17 on the next.
  EXPECT_EQ(host.Row(22), kAsked + "A" + std::string(43, 'x'));
  EXPECT_EQ(host.Row(23), Padded(std::string(16, 'x') + "B"));
  EXPECT_EQ(host.Row(24), Padded(""));
  EXPECT_EQ(host.Row(25), Padded(""));  // the last row stays blank
}

TEST_F(TerminalPrompt, RefusedLineShowsAnEmptyRowRedoFromStartAndThePromptAgain) {
  Type("a,b\rc\r");
  EXPECT_EQ(Ask(host).item, "c");
  EXPECT_EQ(host.Row(1), Padded(kAsked + "a,b"));
  EXPECT_EQ(host.Row(2), Padded(""));
  EXPECT_EQ(host.Row(3), Padded("Redo from start"));
  EXPECT_EQ(host.Row(4), Padded(kAsked + "c"));
}

// The break is pressed at position 0, but the report must not cover the text: column 40 is 36 + 3
// + 1, just behind "abc". The report itself is found in the standard output bytes, and the
// recorded cursor stays where it was put.
TEST_F(TerminalPrompt, BreakStandsRightAfterTheTypedTextThenTheKeyWait) {
  Type("abc");
  Press(host::kKeyHome);
  Type("\x03");
  Outcome outcome = Ask(host);
  EXPECT_EQ(outcome.exit_code, 130);
  EXPECT_EQ(host.cursor_row, 1);
  EXPECT_EQ(host.cursor_column, 40);  // where "*Break*" went
  EXPECT_EQ(host.stdout_bytes, "*Break*\r\nHit any key to return to system\r\n");
  EXPECT_FALSE(host.raw);
}

// The break signal while the editor waits is the break key, with the line as typed; the run
// then ends by the signal.
TEST_F(TerminalPrompt, BreakSignalIsTheBreakKey) {
  Type("abc");
  Press(host::kKeyHome);
  // A signal is played with two parts: a wait that returns kKeyInterrupted and a stop request of
  // kBreak on the host.
  Press(host::kKeyInterrupted);
  host.stop_request = host::StopRequest::kBreak;
  Outcome outcome = Ask(host);
  EXPECT_EQ(outcome.exit_code, 130);
  EXPECT_EQ(host.cursor_column, 40);  // after the line, wherever the editing position was
  EXPECT_EQ(host.stdout_bytes, "*Break*\r\nHit any key to return to system\r\n");
}

// After a stop and a continue the line is drawn again whole, over whatever the screen showed
// meanwhile.
TEST_F(TerminalPrompt, ContinuedEditorDrawsTheLineAgain) {
  Type("abc");
  Press(host::kKeyResumed);
  Type("\r");
  // With the row full of "#", the final check passes only if question, text and the blanks behind
  // them are all drawn again.
  host.scribble_at_resume = true;
  EXPECT_EQ(Ask(host).item, "abc");
  EXPECT_EQ(host.Row(1), Padded(kAsked + "abc"));
}

// The background: the prompt goes out as plain bytes and nothing is drawn. The continue that
// comes with the foreground has the display taken anew, and the prompt stands again at the
// start of the fresh line it gives, the text view's last row.
class ForegroundAtResumeHost : public WatchedHost {
 public:
  int ReadKey(int timeout_ms) override {
    int key = WatchedHost::ReadKey(timeout_ms);
    if (key == host::kKeyResumed) {
      display_lent = false;
      display_regained = true;
    }
    return key;
  }
};

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(PromptFromTheBackground, StandsAnewAtAFreshLineOnceInTheForeground) {
  ForegroundAtResumeHost host;
  host.stdin_is_terminal = true;
  host.stdout_is_terminal = true;
  host.has_display = true;
  host.display_lent = true;
  host.keys = {host::kKeyResumed, 'a', 'b', 13};
  EXPECT_EQ(Ask(host).item, "ab");
  EXPECT_EQ(host.stdout_bytes, kAsked);
  EXPECT_EQ(host.Row(1), std::string(80, ' '));
  // Enter's line end on the last row has scrolled the text view by one.
  EXPECT_EQ(host.Row(23), Padded(kAsked + "ab"));
}

TEST_F(TerminalPrompt, ControlBytesAreShownAsOneCellEach) {
  // The literal is split because "\x01b" would be read as the single byte 0x1B, which is Esc and
  // would empty the line.
  Type("a\x01" "b\r");
  EXPECT_EQ(Ask(host).item, "a\x01" "b");
  EXPECT_EQ(host.Row(1).substr(36, 4), "a\x01" "b ");  // the host draws its stand-in
}

// The question goes to the redirected output, so on the display the echo starts in column 1. Each
// side needs a line end of its own: the bytes "\r\n" in the output, and a move to row 2 on the
// display.
TEST(PromptWithOutputRedirected, EchoGoesToTheDisplayWhichGetsItsOwnLineEnd) {
  FakeHost host;
  host.stdin_is_terminal = true;
  host.has_display = true;
  for (char c : std::string("ab\r")) host.keys.push_back(c);
  EXPECT_EQ(Ask(host).item, "ab");
  EXPECT_EQ(host.stdout_bytes, kAsked + "\r\n");
  EXPECT_EQ(host.Row(1).substr(0, 3), "ab ");
  EXPECT_EQ(host.cursor_row, 2);
}

// The line comes from redirected input, not from the keyboard, and still appears behind the
// question. Raw mode must be off and the cursor hidden afterwards, as after a line typed at the
// terminal.
TEST(PromptWithInputRedirected, EchoGoesToTheDisplay) {
  FakeHost host;
  host.stdout_is_terminal = true;
  host.has_display = true;
  host.stdin_bytes = "ab\r";
  EXPECT_EQ(Ask(host).item, "ab");
  EXPECT_EQ(host.Row(1).substr(0, 39), kAsked + "ab ");
  EXPECT_FALSE(host.raw);
  EXPECT_EQ(host.cursor_shape, host::CursorShape::kHidden);
}

}  // namespace
}  // namespace varno1
