// The break sent while the tool scans a regular file: on Windows the console's control event,
// which Wine delivers for the signal. Nothing holds the tool still here: the input is long
// enough that the scan goes on well after its first write, when the signal is sent. On Linux
// the tests fed through a pipe hold the tool still and cover the same deterministically.
#include <signal.h>

#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

TEST(ScanBreak, KeepsAWholeLinePrefixOfTheOutputAndEndsWith130) {
  if (ToolLauncher().empty()) GTEST_SKIP() << "covered by the runs held on a pipe";
  TempDir dir;
  std::string text = KeyLines(4000000);
  dir.Write("in.txt", text);
  std::string expected = OutputFromFile(text, "5859");
  StartedTool tool = dir.Start({.arguments = {"in.txt", "out.txt", "5859"}});
  ASSERT_TRUE(WaitFor([&] { return SizeOf(dir.Path("OUT.TXT")) > 0; }));
  ASSERT_EQ(kill(tool.pid(), SIGINT), 0);
  ToolResult result = tool.Wait();
  EXPECT_EQ(result.exit_code, 130);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 5859") + kProgress + "*Break*");
  std::string kept = dir.Read("OUT.TXT");
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n") << "the buffered lines are written whole";
  EXPECT_EQ(kept, expected.substr(0, kept.size()));
}

}  // namespace
}  // namespace varno1::testing
