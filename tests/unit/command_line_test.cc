// The command tail taken from a command line handed over whole.
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace varno1::host {
namespace {

TEST(CommandTail, FollowsTheProgramNameQuotedOrNot) {
  struct Case {
    const char* line;
    const char* tail;
  } cases[] = {
      {"varno1.exe in.txt out.txt B0A1", " in.txt out.txt B0A1"},
      {"C:\\tools\\varno1.exe\tin.txt", "\tin.txt"},
      {"\"C:\\Program Files\\varno1.exe\" in.txt", " in.txt"},
      {"\"C:\\Program Files\\varno1.exe\"in.txt", "in.txt"},  // no blank needed after a quote
      // The interpreter's other ends of a name: the byte stays, as a separator of the words
      // or as the start of the first.
      {"varno1.exe,in.txt out.txt D7D3", ",in.txt out.txt D7D3"},
      {"varno1;in.txt out.txt", ";in.txt out.txt"},
      {"C:\\tools\\varno1=in.txt", "=in.txt"},
      {"\"C:\\a,b\\varno1.exe\",in.txt", ",in.txt"},  // quoted, a comma is part of the name
      {"varno1.exe", ""},
      {"\"varno1.exe", ""},  // an unclosed quote takes the rest
      {"", ""},
      // Quotes and blanks in the arguments stay as typed: the tool reads its tail itself.
      {"varno1 \"a b\"  c", " \"a b\"  c"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandTailAfterProgram(c.line), c.tail) << c.line;
}

}  // namespace
}  // namespace varno1::host
