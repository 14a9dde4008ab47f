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

struct LuitCase {
  const char* name;
  const char* encoding;  // luit's name for the text's encoding
  std::string text;      // the input file
  std::string typed;     // two characters, as the UTF-8 terminal sends them
  std::string kept;      // the first of them: what two Backspaces leave
  const char* code;      // the code of that character in the text's encoding
};

void PrintTo(const LuitCase& c, std::ostream* out) { *out << c.name; }

class UnderLuit : public ::testing::TestWithParam<LuitCase> {};

TEST_P(UnderLuit, TypedCharactersAreTheKeyInTheTextsEncodingAndTheEchoKeepsInStep) {
  if (!LuitInstalled()) {
    // CI installs it: there a missing translator is a broken setup, not a reason to skip.
    if (std::getenv("CI") != nullptr) FAIL() << "luit is not installed";
    GTEST_SKIP() << "luit is not installed";
  }
  const LuitCase& c = GetParam();
  TempDir dir;
  dir.Write("text.txt", c.text);
  // tmux shows the pane as a UTF-8 terminal; luit makes it one of the text's encoding for the
  // tool.
  TmuxSession session(dir.path(), std::string("LANG=C.UTF-8 LC_ALL= luit -encoding ") +
                                      c.encoding + " " + ToolCommand({"text.txt", "typed.txt"}));
  ASSERT_TRUE(session.WaitForText("What character do you want to find?")) << session.Screen();

  session.SendText(c.typed);
  EXPECT_TRUE(WaitForEcho(session, c.typed, 4)) << session.Screen();
  // Four bytes: End stays after them, and two Backspaces take back one character.
  session.SendKey("End");
  session.SendKey("BSpace");
  session.SendKey("BSpace");
  EXPECT_TRUE(WaitForEcho(session, c.kept, 2)) << session.Screen();
  session.SendKey("Enter");
  ASSERT_EQ(session.WaitForExit(), 0) << session.Screen();
  EXPECT_EQ(session.Row(kPromptRow), kPrompt + c.kept);
  EXPECT_EQ(session.Row(kPromptRow + 1), "Processing... patience");
  ExpectTerminalPutBack(session);

  // The typed key is the character's two bytes: the same context lines as with its code.
  ToolResult coded = dir.Run({.arguments = {"text.txt", "coded.txt", c.code}});
  ASSERT_EQ(coded.exit_code, 0) << coded.stdout_bytes;
  ASSERT_FALSE(dir.Read("CODED.TXT").empty());
  EXPECT_EQ(dir.Read("TYPED.TXT"), dir.Read("CODED.TXT"));
}

// luit's plain Big5 mode shows nothing of a character whose two bytes come with a cursor
// movement between them, as the editor's echo sends them; BIG5-HKSCS, which holds all of Big5,
// shows it.
INSTANTIATE_TEST_SUITE_P(
    Encodings, UnderLuit,
    ::testing::Values(LuitCase{"Gbk", "GBK", ReadSample(), "子曰", "子", "D7D3"},
                      // 們國們 in Big5
                      LuitCase{"Big5", "BIG5-HKSCS", "\xAD\xCC\xB0\xEA\xAD\xCC\r\n", "們國",
                               "們", "ADCC"}),
    [](const ::testing::TestParamInfo<LuitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varno1::testing
