// The tool on a real 80x25 terminal: the cleared screen and the banner, the error report with
// its key wait, and the terminal handed back as it was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/run_tool.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

TEST(TerminalScreen, BannerStandsInRowsOneToThreeOfAClearedScreen) {
  TempDir dir;
  TmuxSession session(dir.path(), "echo LEFTOVER; " + ToolCommand({}));
  ASSERT_EQ(session.WaitForExit(), 0) << session.Screen();
  std::vector<std::string> rows = session.Rows();
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(session.Screen().find("LEFTOVER"), std::string::npos) << "screen not cleared";
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "VARNO1IN");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], "Usage: VARNO1 inFileName.ext outFileName.ext NeiMa");
  EXPECT_EQ(rows[5], "Will ask for input if no NeiMa specified");
  ExpectTerminalPutBack(session);
}

// A command tail too long for the room after "VARNO1IN " starts a row of its own; one longer
// than a row goes on in the next, and a full row is followed by no empty one.
class LongTailTest : public ::testing::TestWithParam<size_t> {};

TEST_P(LongTailTest, StartsItsOwnRowAndWrapsAtTheWidth) {
  size_t length = GetParam();
  TempDir dir;
  TmuxSession session(dir.path(), ToolCommand({std::string(length, 'a')}));
  ASSERT_EQ(session.WaitForExit(), 0) << session.Screen();
  std::vector<std::string> expected{"", "VARNO1IN"};
  for (size_t at = 0; at < length; at += 80)
    expected.push_back(std::string(std::min<size_t>(80, length - at), 'A'));
  expected.insert(expected.end(), {"", "", "Usage: VARNO1 inFileName.ext outFileName.ext NeiMa"});
  std::vector<std::string> rows = session.Rows();
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongTailTest, ::testing::Values(72, 80, 100, 160));

TEST(TerminalScreen, ControlBytesInTheTextCannotDriveTheTerminal) {
  TempDir dir;
  // A command tail carrying a colour sequence, other control bytes and a bell.
  TmuxSession session(dir.path(),
                      ToolCommand({}) + " \"$(printf 'a\\033[31mb\\001c\\177d\\007e')\"");
  ASSERT_EQ(session.WaitForExit(), 0) << session.Screen();
  // Each control byte without a command effect takes one cell as a stand-in; the bell takes
  // none.
  EXPECT_EQ(session.Row(2), "VARNO1IN A?[31MB?C?DE");
  EXPECT_EQ(session.Rows(true).at(1), session.Row(2)) << "the text set attributes";
}

TEST(TerminalScreen, ErrorReportWaitsForAKeyThenPutsTheTerminalBack) {
  TempDir dir;
  TmuxSession session(dir.path(), ToolCommand({"missing.txt", "out.txt", "4e00"}));
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.Screen();
  std::vector<std::string> rows = session.Rows();
  EXPECT_EQ(rows[1], "VARNO1IN MISSING.TXT OUT.TXT 4E00");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4].rfind("File not found in module VARNO1IN at address ", 0), 0u) << rows[4];
  EXPECT_EQ(rows[5], "");
  EXPECT_EQ(rows[6], "Hit any key to return to system");
  // During the run the tool owns the display: no auto-wrap, no cursor, row 25 outside the
  // scroll region.
  EXPECT_EQ(session.Format("#{wrap_flag}"), "0");
  EXPECT_EQ(session.Format("#{cursor_flag}"), "0");
  EXPECT_EQ(session.Format("#{scroll_region_lower}"), "23");

  EXPECT_FALSE(session.WaitForExit(kStillWaiting).has_value()) << "ended without a key";
  session.SendText("x");
  EXPECT_EQ(session.WaitForExit(), 53);
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
  ExpectTerminalPutBack(session);
}

// With either standard stream redirected the report ends the run at once, without a key wait.
struct RedirectCase {
  const char* name;
  const char* redirection;  // appended to the command line
  bool report_to_file;      // else on the screen
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class RedirectedReportTest : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectedReportTest, EndsWithoutAKeyWait) {
  TempDir dir;
  dir.Write("keys.txt", "x\r\n");
  TmuxSession session(
      dir.path(), ToolCommand({"missing.txt", "out.txt", "4e00"}) + " " + GetParam().redirection);
  EXPECT_EQ(session.WaitForExit(), 53) << session.Screen();
  std::string screen = session.Screen();
  EXPECT_EQ(screen.find("Hit any key"), std::string::npos) << screen;
  std::string report_seen = GetParam().report_to_file ? dir.Read("report.txt") : screen;
  EXPECT_NE(report_seen.find("File not found in module VARNO1IN"), std::string::npos)
      << report_seen;
  ExpectTerminalPutBack(session);
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectedReportTest,
                         ::testing::Values(RedirectCase{"InputFromAFile", "<keys.txt", false},
                                           RedirectCase{"OutputToAFile", ">report.txt", true}),
                         [](const ::testing::TestParamInfo<RedirectCase>& info) {
                           return info.param.name;
                         });

TEST(TerminalScreen, WindowSizeGivesTheWidthAndTheTextView) {
  TempDir dir;
  std::string long_name(100, 'o');
  TmuxSession session(dir.path(), ToolCommand({"missing.txt", long_name, "4e00"}), 100, 30);
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.Screen();
  std::string tail = "MISSING.TXT " + std::string(100, 'O') + " 4E00";
  EXPECT_EQ(session.Row(3), tail.substr(0, 100));
  EXPECT_EQ(session.Row(4), tail.substr(100));
  EXPECT_EQ(session.Format("#{scroll_region_lower}"), "28");  // row 30 kept out
  session.SendText("x");
  EXPECT_EQ(session.WaitForExit(), 53);
  EXPECT_EQ(session.Format("#{scroll_region_lower}"), "29");
}

TEST(TerminalScreen, KeysTypedBeforeTheKeyWaitAreDiscarded) {
  TempDir dir;
  // The tool starts only once the test has typed ahead, so those keys wait in the terminal's
  // input queue when the report comes.
  TmuxSession session(dir.path(), "while [ ! -e go ]; do sleep 0.02; done; " +
                                      ToolCommand({"missing.txt", "out.txt", "4e00"}));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Modes().before.size() > 0; }));
  session.SendText("typed ahead");
  dir.Write("go", "");
  ASSERT_TRUE(session.WaitForText("Hit any key to return to system")) << session.Screen();
  EXPECT_FALSE(session.WaitForExit(kStillWaiting).has_value()) << "a key typed ahead ended it";
  session.SendKey("Enter");
  EXPECT_EQ(session.WaitForExit(), 53);
  ExpectTerminalPutBack(session);
}

}  // namespace
}  // namespace varno1::testing
