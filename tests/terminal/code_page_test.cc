// The Windows build in a console of code page 936 (Wine under a zh_CN.GBK locale, whose console
// talks GBK to its terminal; luit turns tmux's UTF-8 into that): a character typed at the prompt
// is the key's two bytes, its echo shows the character, and a lead byte left alone by a
// Backspace shows as the one-cell stand-in. On other hosts the terminal's own encoding is tested
// through luit beside this.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/run_tool.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

constexpr int kPromptRow = 4;
constexpr char kQuestion[] = "What character do you want to find?";
// 的人 in GBK.
constexpr char kText[] = "\xB5\xC4\xC8\xCB\r\n";

bool Gbk936Available() {
  return !ToolLauncher().empty() && std::system("command -v luit >/dev/null 2>&1") == 0 &&
         std::system("LC_ALL=zh_CN.GBK locale charmap 2>/dev/null | grep -qx GBK") == 0;
}

// What the prompt row shows after the question, blanks left out: Wine's console keeps one cell
// for a character that the terminal shows in two, so what follows it may stand a cell further on.
std::string Answer(const TmuxSession& session) {
  std::string row = session.Row(kPromptRow);
  if (row.rfind(kQuestion, 0) != 0) return "(no prompt) " + row;
  std::string answer;
  for (char c : row.substr(sizeof kQuestion - 1)) {
    if (c != ' ') answer += c;
  }
  return answer;
}

class Console936 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Gbk936Available()) GTEST_SKIP() << "no Windows build, luit or zh_CN.GBK locale here";
    dir.Write("text.txt", kText);
  }

  // A session of the tool at the prompt, typing into the console of code page 936.
  std::unique_ptr<TmuxSession> StartAtThePrompt(const std::string& output) {
    auto session = std::make_unique<TmuxSession>(
        dir.path(), "LANG=C.UTF-8 luit -encoding GBK env LC_ALL=zh_CN.GBK " + ToolCommand({"text.txt", output}));
    EXPECT_TRUE(session->WaitForText(kQuestion)) << session->Screen();
    return session;
  }

  TempDir dir;
};

TEST_F(Console936, TypedCharacterIsEchoedWholeAndIsTheKeysTwoBytes) {
  std::unique_ptr<TmuxSession> session = StartAtThePrompt("typed.txt");
  session->SendText("的");
  EXPECT_TRUE(session->WaitUntil([&] { return Answer(*session) == "的"; })) << session->Screen();
  session->SendKey("Enter");
  ASSERT_EQ(session->WaitForExit(), 0) << session->Screen();
  ExpectTerminalPutBack(*session);
  ToolResult coded = dir.Run({.arguments = {"text.txt", "coded.txt", "B5C4"}});
  ASSERT_EQ(coded.exit_code, 0) << coded.stdout_bytes;
  ASSERT_FALSE(dir.Read("CODED.TXT").empty());
  EXPECT_EQ(dir.Read("TYPED.TXT"), dir.Read("CODED.TXT"));
}

// Editing is byte by byte: a Backspace takes the trail byte, and the lead byte left is shown as
// the stand-in, never sent to the console alone. It stays the key's one byte.
TEST_F(Console936, LeadByteLeftAloneShowsAsTheStandIn) {
  std::unique_ptr<TmuxSession> session = StartAtThePrompt("typed.txt");
  session->SendText("的");
  ASSERT_TRUE(session->WaitUntil([&] { return Answer(*session) == "的"; })) << session->Screen();
  session->SendKey("BSpace");
  EXPECT_TRUE(session->WaitUntil([&] { return Answer(*session) == "?"; })) << session->Screen();
  session->SendKey("Enter");
  ASSERT_EQ(session->WaitForExit(), 0) << session->Screen();
  ExpectTerminalPutBack(*session);
  ToolResult piped = dir.Run({.arguments = {"text.txt", "piped.txt"}, .stdin_bytes = "\xB5\r"});
  ASSERT_EQ(piped.exit_code, 0) << piped.stdout_bytes;
  ASSERT_FALSE(dir.Read("PIPED.TXT").empty());
  EXPECT_EQ(dir.Read("TYPED.TXT"), dir.Read("PIPED.TXT"));
}

}  // namespace
}  // namespace varno1::testing
