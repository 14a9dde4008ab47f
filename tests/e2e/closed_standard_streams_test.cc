// Standard input or output closed when the tool starts (`<&-`, `>&-`): no file the tool opens
// takes their place, so the input file is never read as the keyboard and the output file is
// never taken for standard output's.
#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

// As with an empty standard input: the prompt meets its end, and the input's first line is not
// taken for the answer.
TEST(ClosedStandardStreams, InputClosedWithoutCodeIsInputPastEnd) {
  TempDir dir;
  dir.Write("in.txt", "ab first line\r\nxyab\r\n");
  ToolResult result = dir.Run({.arguments = {"in.txt", "out.txt"}, .stdin_closed = true});
  EXPECT_EQ(result.exit_code, 62);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT") + "What character do you want to find? " +
                                     Report("Input past end of file", "0182"));
  EXPECT_EQ(dir.Read("OUT.TXT"), "");
}

TEST(ClosedStandardStreams, InputAndOutputClosedWithCodeWriteTheContextLines) {
  TempDir dir;
  std::string text = "\xB5\xC4 one\r\n";
  dir.Write("one.txt", text);
  ToolRun run{.arguments = {"one.txt", "out.txt", "B5C4"}, .stdin_closed = true, .stdout_closed = true};
  EXPECT_EQ(dir.Run(run).exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), OutputFromFile(text, "B5C4"));
  EXPECT_FALSE(dir.Read("OUT.TXT").empty());
}

}  // namespace
}  // namespace varno1::testing
