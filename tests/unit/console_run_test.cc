// Whole runs on a display through the host's fake: what the console host is asked to do, in
// order, at the prompt, at the break and at the report's key wait, for a window of any size.
// These are the requests that the Windows host carries out on its console, where the
// terminal's own tests cannot look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/varno1.h"
#include "unit/fake_host.h"
#include "unit/scratch_dir.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunWholeTool;
using testing::ScratchDir;

const std::string kAsked = "What character do you want to find? ";  // 36 bytes

// Keeps what the display showed at each wait for a key, and the order of waits and flushes.
// A flush discards the keys typed ahead, as a console's does.
class WatchedConsole : public FakeHost {
 public:
  struct Wait {
    int timeout_ms;
    int row;
    int column;
    host::CursorShape shape;
    bool raw;
    bool display_taken;
    size_t flushes_before;
  };

  WatchedConsole() {
    stdin_is_terminal = stdout_is_terminal = has_display = true;
  }
  void Type(std::string_view bytes) {
    for (char c : bytes) keys.push_back(static_cast<unsigned char>(c));
  }
  int ReadKey(int timeout_ms) override {
    waits.push_back({timeout_ms, cursor_row, cursor_column, cursor_shape, raw, display_taken,
                     static_cast<size_t>(keyboard_flushes)});
    return FakeHost::ReadKey(timeout_ms);
  }
  void FlushKeyboard() override {
    FakeHost::FlushKeyboard();
    keys.clear();
  }
  void ScrollUp(int last_row) override {
    scrolled_to.push_back(last_row);
    FakeHost::ScrollUp(last_row);
  }
  std::string Padded(std::string text) const {
    text.resize(static_cast<size_t>(size.columns), ' ');
    return text;
  }

  std::vector<Wait> waits;
  std::vector<int> scrolled_to;  // the last row of each scroll
};

class ConsoleRuns : public ::testing::Test {
 protected:
  ScratchDir dir;
  WatchedConsole host;
};

// The prompt stands after the banner with the cursor shown at its end; the display is the
// tool's (no auto-wrap, the last row kept out) until the run gives it back.
TEST_F(ConsoleRuns, PromptFollowsTheBannerWithAVisibleCursor) {
  dir.Write("IN.TXT", "xyab\r\n");
  host.Type("ab\r");
  ASSERT_EQ(RunWholeTool(host, "in.txt out.txt"), 0);
  ASSERT_FALSE(host.waits.empty());
  const WatchedConsole::Wait& first = host.waits.front();
  EXPECT_EQ(host.Row(2), host.Padded("VARNO1IN IN.TXT OUT.TXT"));
  EXPECT_EQ(host.Row(3), host.Padded(""));
  EXPECT_EQ(host.Row(4), host.Padded(kAsked + "ab"));
  EXPECT_EQ(host.Row(5), host.Padded("Processing... patience"));
  EXPECT_EQ(first.row, 4);
  EXPECT_EQ(first.column, 37);
  EXPECT_NE(first.shape, host::CursorShape::kHidden);
  EXPECT_TRUE(first.raw);
  EXPECT_TRUE(first.display_taken);
  EXPECT_FALSE(host.display_taken);
  EXPECT_FALSE(host.raw);
  EXPECT_EQ(dir.Read("OUT.TXT"), std::string(34, ' ') + "xyab" + std::string(36, ' ') + "\r\n");
}

// A line longer than the row goes on in the next one; Home takes the cursor back to the
// line's start in the prompt's row.
TEST_F(ConsoleRuns, LineLongerThanTheRowWrapsWhileTyping) {
  dir.Write("IN.TXT", "xyab\r\n");
  host.Type(std::string(50, 'w'));
  host.keys.push_back(host::kKeyHome);
  host.Type("\r");
  ASSERT_EQ(RunWholeTool(host, "in.txt out.txt"), 0);
  ASSERT_EQ(host.waits.size(), 52u);
  const WatchedConsole::Wait& before_home = host.waits[50];
  EXPECT_EQ(before_home.row, 5);
  EXPECT_EQ(before_home.column, 50 - 44 + 1);
  const WatchedConsole::Wait& after_home = host.waits[51];
  EXPECT_EQ(after_home.row, 4);
  EXPECT_EQ(after_home.column, 37);
  EXPECT_EQ(host.Row(4), kAsked + std::string(44, 'w'));
  EXPECT_EQ(host.Row(5), host.Padded(std::string(6, 'w')));
}

// The break key: "*Break*" right after the typed text, wherever the cursor stood; the keys
// typed after it are discarded, and the key wait then waits for a new one.
TEST_F(ConsoleRuns, CtrlCBreaksAfterTheTypedTextAndWaitsForAKey) {
  dir.Write("IN.TXT", "xyab\r\n");
  host.Type("hello world");
  host.keys.push_back(host::kKeyHome);
  host.Type("\x03zz");
  EXPECT_EQ(RunWholeTool(host, "in.txt out.txt"), 130);
  EXPECT_EQ(host.Row(4).substr(0, kAsked.size() + 11), kAsked + "hello world");
  EXPECT_EQ(host.stdout_bytes.substr(host.stdout_bytes.find("*Break*")),
            "*Break*\r\nHit any key to return to system\r\n");
  // The break key was the last key read; the wait after it comes after a flush and has no limit.
  ASSERT_EQ(host.waits.size(), 14u);
  const WatchedConsole::Wait& key_wait = host.waits.back();
  EXPECT_GT(key_wait.flushes_before, host.waits[12].flushes_before);
  EXPECT_LT(key_wait.timeout_ms, 0);
  EXPECT_EQ(key_wait.row, 4);
  EXPECT_EQ(key_wait.column, 37 + 11);  // where "*Break*" went, after the typed text
  EXPECT_FALSE(host.raw);
  EXPECT_FALSE(host.display_taken);
}

// A report waits for a key, the keys typed before it discarded, then gives the console back.
TEST_F(ConsoleRuns, ErrorReportWaitsForAKeyTypedAfterIt) {
  host.Type("typed ahead");
  EXPECT_EQ(RunWholeTool(host, "missing.txt out.txt 4e00"), 53);
  EXPECT_NE(host.stdout_bytes.find("File not found in module VARNO1IN at address "), std::string::npos);
  EXPECT_TRUE(host.stdout_bytes.ends_with("\r\nHit any key to return to system\r\n"));
  ASSERT_EQ(host.waits.size(), 1u);  // no key typed ahead was read
  EXPECT_EQ(host.waits[0].flushes_before, static_cast<size_t>(host.keyboard_flushes));
  EXPECT_GE(host.waits[0].flushes_before, 1u);
  EXPECT_LT(host.waits[0].timeout_ms, 0);
  EXPECT_TRUE(host.waits[0].raw);
  EXPECT_FALSE(host.raw);
  EXPECT_FALSE(host.display_taken);
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

// The window's size is the display's: the banner wraps at its width, and the text view is
// every row but the last, which stays blank while refused lines scroll the view.
TEST_F(ConsoleRuns, WindowSizeGivesTheWidthAndTheTextView) {
  host.size = {100, 30};
  dir.Write("IN.TXT", "xyab\r\n");
  std::string long_name(100, 'o');
  for (int refusal = 0; refusal < 10; ++refusal) host.Type("a,b\r");
  host.Type("ab\r");
  ASSERT_EQ(RunWholeTool(host, "in.txt " + long_name), 0);
  EXPECT_EQ(host.Row(1).size(), 100u);
  ASSERT_FALSE(host.scrolled_to.empty());
  for (int last_row : host.scrolled_to) EXPECT_EQ(last_row, 29);
  EXPECT_EQ(host.Row(30), host.Padded(""));
  EXPECT_EQ(host.Row(29), host.Padded(""));
  EXPECT_EQ(host.Row(28), host.Padded("Processing... patience"));
  EXPECT_EQ(host.Row(27), host.Padded(kAsked + "ab"));
}

// Before any scrolling, the banner's long tail starts its own row and wraps at the width.
TEST_F(ConsoleRuns, BannerWrapsAtTheWindowsWidth) {
  host.size = {100, 30};
  std::string long_name(100, 'o');
  EXPECT_EQ(RunWholeTool(host, "missing.txt " + long_name + " 4e00"), 53);
  std::string tail = "MISSING.TXT " + std::string(100, 'O') + " 4E00";
  EXPECT_EQ(host.Row(3), tail.substr(0, 100));
  EXPECT_EQ(host.Row(4), host.Padded(tail.substr(100)));
}

}  // namespace
}  // namespace varno1
