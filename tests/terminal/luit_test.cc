// The tool on a UTF-8 terminal through luit, the translator between the terminal's UTF-8 and the
// text's double-byte encoding: characters typed there reach the prompt as GBK, a character
// fills the two cells its two bytes take, and the line editor, which counts bytes, stays in
// step with the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/run_tool.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

constexpr char kPrompt[] = "What character do you want to find? ";
constexpr int kPromptRow = 4;
constexpr int kPromptColumns = sizeof kPrompt - 1;

bool LuitInstalled() { return std::system("command -v luit >/dev/null 2>&1") == 0; }

std::string ReadSample() {
  std::ifstream in(SourceDir() + "/samples/lunyu.txt", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Waits until the prompt row shows `line` and the cursor stands `cells` cells after the prompt.
bool WaitForEcho(const TmuxSession& session, const std::string& line, int cells) {
  return session.WaitUntil([&] {
    return session.Row(kPromptRow) == kPrompt + line &&
           session.FormatNumber("#{cursor_y}") == kPromptRow - 1 &&
           session.FormatNumber("#{cursor_x}") == kPromptColumns + cells;
  });
}

TEST(UnderLuit, TypedCharactersAreTheKeyInGbkAndTheEchoKeepsInStep) {
  if (!LuitInstalled()) {
    // CI installs it: there a missing translator is a broken setup, not a reason to skip.
    if (std::getenv("CI") != nullptr) FAIL() << "luit is not installed";
    GTEST_SKIP() << "luit is not installed";
  }
  TempDir dir;
  dir.Write("lunyu.txt", ReadSample());
  // tmux shows the pane as a UTF-8 terminal; luit turns it into a GBK one for the tool.
  TmuxSession session(dir.path(), "LANG=C.UTF-8 LC_ALL= luit -encoding GBK " +
                                      ToolCommand({"lunyu.txt", "typed.txt"}));
  ASSERT_TRUE(session.WaitForText("What character do you want to find?")) << session.Screen();

  session.SendText("子曰");
  EXPECT_TRUE(WaitForEcho(session, "子曰", 4)) << session.Screen();
  // Four bytes: End stays after them, and two Backspaces take back one character.
  session.SendKey("End");
  session.SendKey("BSpace");
  session.SendKey("BSpace");
  EXPECT_TRUE(WaitForEcho(session, "子", 2)) << session.Screen();
  session.SendKey("Enter");
  ASSERT_EQ(session.WaitForExit(), 0) << session.Screen();
  EXPECT_EQ(session.Row(kPromptRow), kPrompt + std::string("子"));
  EXPECT_EQ(session.Row(kPromptRow + 1), "Processing... patience");
  ExpectTerminalPutBack(session);

  // The typed key is 子 in GBK, D7D3: the same context lines as with the code given.
  ToolResult coded = dir.Run({.arguments = {"lunyu.txt", "coded.txt", "D7D3"}});
  ASSERT_EQ(coded.exit_code, 0) << coded.stdout_bytes;
  ASSERT_FALSE(dir.Read("CODED.TXT").empty());
  EXPECT_EQ(dir.Read("TYPED.TXT"), dir.Read("CODED.TXT"));
}

}  // namespace
}  // namespace varno1::testing
