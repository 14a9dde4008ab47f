// The Windows build in Wine's console under tmux, for what only a console of the system has: a
// break that cancels a read of the console itself (the input file CON), after which the key wait
// takes the first key typed, and the console's control handler racing the end of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_tool.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

bool UnderWine() { return !ToolLauncher().empty(); }

TEST(WindowsConsole, KeyWaitAfterABreakCutAReadOfTheConsoleTakesTheFirstKey) {
  if (!UnderWine()) GTEST_SKIP() << "CON is an ordinary name here";
  TempDir dir;
  // Wine takes the terminal's Ctrl-C as the console's event; the pane's shell is to outlive it.
  TmuxSession session(dir.path(), "trap '' INT; " + ToolCommand({"con", "out.txt", "4142"}));
  ASSERT_TRUE(session.WaitForText("Processing... patience")) << session.Screen();
  session.SendKey("C-c");
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.Screen();
  session.SendText("x");
  EXPECT_EQ(session.WaitForExit(), 130) << session.Screen();
}

// The Windows build's unit test of the handler, run where it has a console to put back.
TEST(WindowsConsole, ControlHandlerRacesTheEndOfARunInAConsole) {
  if (!UnderWine()) GTEST_SKIP() << "no console control handler here";
  const std::filesystem::path unit_tests =
      std::filesystem::path(ToolBinary()).parent_path() / "tests" / "varno1_unit_tests.exe";
  if (!std::filesystem::exists(unit_tests)) GTEST_SKIP() << "the Windows unit tests are not built";
  TempDir dir;
  TmuxSession session(dir.path(), ShellQuote(ToolLauncher()) + " " + ShellQuote(unit_tests.string()) +
                                      " --gtest_filter=Win32ControlHandler.* --gtest_color=no");
  EXPECT_EQ(session.WaitForExit(std::chrono::seconds(60)), 0) << session.Screen();
  EXPECT_TRUE(session.WaitForText("[  PASSED  ] 1 test.")) << session.Screen();
  ExpectTerminalPutBack(session);
}

}  // namespace
}  // namespace varno1::testing
