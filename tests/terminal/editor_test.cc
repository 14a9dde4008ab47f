// The line editor at the key prompt on a real terminal: the prompt after the banner, the echo,
// the editing keys as the terminal sends them, wrapping of a long line, and the break key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/run_tool.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

constexpr char kPrompt[] = "What character do you want to find? ";
constexpr int kPromptRow = 4;  // after the empty row, the banner and the empty row
constexpr int kPromptLength = sizeof kPrompt - 1;

// The tool asking for its key, with an input file to read and no code on the command line.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("in.txt", "xyab\r\n");
    session.emplace(dir.path(), ToolCommand({"in.txt", "out.txt"}));
    ASSERT_TRUE(session->WaitForText("What character do you want to find?")) << session->Screen();
  }
  // A step of typing: literal text, or a tmux key name when `named`.
  struct Keys {
    std::string keys;
    bool named = false;
  };
  void Type(const std::vector<Keys>& steps) {
    for (const Keys& step : steps) {
      if (step.named) {
        session->SendKey(step.keys);
      } else {
        session->SendText(step.keys);
      }
    }
  }
  // Waits until the prompt row shows `line` after the prompt and the cursor stands at `column`
  // (1-based) of `row`.
  bool WaitForEcho(const std::string& line, int row, int column) {
    std::string shown = kPrompt + line;
    while (shown.back() == ' ') shown.pop_back();  // the pane's rows come trimmed
    return session->WaitUntil([&] {
      return session->Row(kPromptRow) == shown && session->FormatNumber("#{cursor_y}") == row - 1 &&
             session->FormatNumber("#{cursor_x}") == column - 1;
    });
  }

  TempDir dir;
  std::optional<TmuxSession> session;
};

TEST_F(EditorTest, PromptFollowsTheBannerWithAVisibleCursor) {
  EXPECT_EQ(session->Row(2), "VARNO1IN IN.TXT OUT.TXT");
  EXPECT_EQ(session->Row(3), "");
  EXPECT_EQ(session->Row(kPromptRow), "What character do you want to find?");
  EXPECT_TRUE(WaitForEcho("", kPromptRow, kPromptLength + 1)) << session->Screen();
  EXPECT_EQ(session->Format("#{cursor_flag}"), "1");
  EXPECT_EQ(session->Format("#{wrap_flag}"), "0");
}

struct EditCase {
  const char* name;
  std::vector<std::string> keys;  // tmux key names; a leading '=' marks literal text
  std::string line;               // what the echo shows
  int position;                   // the editing position, from 0
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditKeysTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeysTest, EchoShowsTheLineWithTheCursorAtTheEditingPosition) {
  std::vector<Keys> steps;
  for (const std::string& key : GetParam().keys) {
    steps.push_back(key[0] == '=' ? Keys{key.substr(1), false} : Keys{key, true});
  }
  Type(steps);
  EXPECT_TRUE(WaitForEcho(GetParam().line, kPromptRow, kPromptLength + 1 + GetParam().position))
      << session->Screen() << "cursor x " << session->Format("#{cursor_x}");
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditKeysTest,
    ::testing::Values(
        EditCase{"TypedTextIsEchoed", {"=hello"}, "hello", 5},
        EditCase{"LeftMovesBack", {"=hello", "Left", "Left"}, "hello", 3},
        EditCase{"HomeThenTypingOverwrites", {"=hello", "Home", "=J"}, "Jello", 1},
        EditCase{"InsThenTypingInserts", {"=hello", "Home", "IC", "=ab"}, "abhello", 2},
        EditCase{"DelDeletesAtThePosition", {"=hello", "Home", "DC"}, "ello", 0},
        EditCase{"BackspaceDeletesBefore", {"=hello", "Left", "Left", "BSpace"}, "helo", 2},
        EditCase{"EndGoesToTheEnd", {"=hello", "Home", "End"}, "hello", 5},
        EditCase{
            "CtrlLeftToPreviousWord", {"=one two three", "C-Left", "C-Left"}, "one two three", 4},
        EditCase{"CtrlRightToNextWord", {"=one two three", "Home", "C-Right"}, "one two three", 4},
        EditCase{"EscEmptiesTheLine", {"=hello world", "Escape"}, "", 0}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(EditorTest, TypedLineIsTheKeyOfTheScan) {
  Type({{"ab"}, {"Enter", true}});
  ASSERT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_EQ(session->Row(kPromptRow), kPrompt + std::string("ab"));
  EXPECT_EQ(session->Row(kPromptRow + 1), "Processing... patience");
  // The one aligned occurrence, at byte 3: the key stands at bytes 37 and 38.
  EXPECT_EQ(dir.Read("OUT.TXT"), std::string(34, ' ') + "xyab" + std::string(36, ' ') + "\r\n");
  ExpectTerminalPutBack(session.value());
}

TEST_F(EditorTest, LineLongerThanTheRowWrapsWhileTyping) {
  std::string text(50, 'w');
  Type({{text}});
  int first_row_part = 80 - kPromptLength;
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Row(kPromptRow + 1) == text.substr(first_row_part) &&
           session->FormatNumber("#{cursor_y}") == kPromptRow;
  })) << session->Screen();
  EXPECT_EQ(session->Row(kPromptRow), kPrompt + text.substr(0, first_row_part));
  EXPECT_EQ(session->FormatNumber("#{cursor_x}"), 50 - first_row_part);
  Type({{"Home", true}});
  EXPECT_TRUE(session->WaitUntil([&] {
    return session->FormatNumber("#{cursor_y}") == kPromptRow - 1 &&
           session->FormatNumber("#{cursor_x}") == kPromptLength;
  })) << session->Screen();
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 0);
}

TEST_F(EditorTest, CtrlCBreaksAfterTheTypedTextAndWaitsForAKey) {
  Type({{"hello world"}, {"Left", true}, {"Left", true}, {"Home", true}});
  ASSERT_TRUE(WaitForEcho("hello world", kPromptRow, kPromptLength + 1)) << session->Screen();
  // Keys typed right after the break key are discarded with it, so the key wait still waits.
  session->SendBytes("\x03zz");
  ASSERT_TRUE(session->WaitForText("Hit any key to return to system")) << session->Screen();
  EXPECT_EQ(session->Row(kPromptRow), kPrompt + std::string("hello world*Break*"));
  EXPECT_EQ(session->Row(kPromptRow + 1), "Hit any key to return to system");
  EXPECT_FALSE(session->WaitForExit(kStillWaiting).has_value()) << "ended without a key";
  session->SendText("q");
  EXPECT_EQ(session->WaitForExit(), 130);
  EXPECT_TRUE(dir.Exists("OUT.TXT"));
  ExpectTerminalPutBack(session.value());
}

TEST_F(EditorTest, RefusedLineIsAskedForAgain) {
  Type({{"a,b"}, {"Enter", true}});
  ASSERT_TRUE(session->WaitForText("Redo from start")) << session->Screen();
  EXPECT_EQ(session->Row(kPromptRow), kPrompt + std::string("a,b"));
  EXPECT_EQ(session->Row(kPromptRow + 1), "");
  EXPECT_EQ(session->Row(kPromptRow + 2), "Redo from start");
  EXPECT_EQ(session->Row(kPromptRow + 3), "What character do you want to find?");
  Type({{"\"a,b\""}, {"Enter", true}});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  ExpectTerminalPutBack(session.value());
}

TEST_F(EditorTest, TextViewScrollsAndTheLastRowStaysBlank) {
  // Each refused line takes three rows, so ten of them scroll the text view.
  for (int refusal = 1; refusal <= 10; ++refusal) {
    Type({{"a,b"}, {"Enter", true}});
    int expected_row = std::min(kPromptRow + 3 * refusal, 24);
    ASSERT_TRUE(session->WaitUntil([&] {
      return session->FormatNumber("#{cursor_y}") == expected_row - 1 &&
             session->FormatNumber("#{cursor_x}") == kPromptLength &&
             session->Row(expected_row) == "What character do you want to find?";
    })) << "refusal "
        << refusal << "\n"
        << session->Screen();
  }
  EXPECT_EQ(session->Row(21), kPrompt + std::string("a,b"));
  EXPECT_EQ(session->Row(22), "");
  EXPECT_EQ(session->Row(23), "Redo from start");
  EXPECT_EQ(session->Row(24), "What character do you want to find?");
  EXPECT_EQ(session->Row(25), "");
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 0);
  ExpectTerminalPutBack(session.value());
}

}  // namespace
}  // namespace varno1::testing
