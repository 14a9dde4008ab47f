// The key from the character's code, and from the prompt, with where each failure is located.
#include "tool/key.h"

#include <gtest/gtest.h>

#include "unit/fake_host.h"
#include "unit/spelled_name.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunEnded;

struct KeyRun {
  ByteString key;
  int exit_code = -1;  // -1: the run went on with a key
  std::string stdout_bytes;
};

KeyRun RunSetKey(FakeHost& host, const ByteString& nei_ma) {
  Runtime runtime(host);
  runtime.console.Start();
  KeyRun run;
  run.exit_code = testing::ExitCodeOf([&] { run.key = SetKey(runtime, nei_ma); });
  run.stdout_bytes = host.stdout_bytes;
  return run;
}

struct CodeCase {
  const char* nei_ma;
  ByteString key;         // when the run goes on
  int exit_code;          // -1, or the error that ends the run
  const char* location;   // where the error is reported
};

class CodeCases : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeCases, MakeTheKeyOrEndTheRunAtTheirStep) {
  const CodeCase& c = GetParam();
  FakeHost host;
  KeyRun run = RunSetKey(host, c.nei_ma);
  EXPECT_EQ(run.exit_code, c.exit_code);
  if (c.exit_code < 0) {
    EXPECT_EQ(run.key, c.key);
    EXPECT_EQ(run.stdout_bytes, "");  // no prompt on this way
  } else {
    EXPECT_NE(run.stdout_bytes.find(std::string(" at address ") + c.location + "\r\n"),
              std::string::npos)
        << run.stdout_bytes;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeCases,
    ::testing::Values(CodeCase{"B0A1", "\xB0\xA1", -1, ""}, CodeCase{"b0a1", "\xB0\xA1", -1, ""},
                      CodeCase{"41", "\x41\x41", -1, ""}, CodeCase{"A", "\x0A\x0A", -1, ""},
                      CodeCase{"ABC", "\xAB\xBC", -1, ""}, CodeCase{"12CD56", "\x12\x56", -1, ""},
                      CodeCase{"1G2H", "\x01\x02", -1, ""},
                      CodeCase{"G1G1", ByteString("\0\0", 2), -1, ""},
                      CodeCase{"\xB0\xA1", ByteString("\0\0", 2), -1, ""},  // a character, not its code
                      CodeCase{"+1FF", "\x01\xFF", -1, ""},
                      CodeCase{"-0FF", ByteString("\0\xFF", 2), -1, ""},
                      CodeCase{"#123", ByteString("\0\x23", 2), -1, ""},
                      CodeCase{"-1FF", "", 5, "1A3F:0150"},
                      CodeCase{"FF-1", "", 5, "1A3F:0164"},
                      CodeCase{"%123", "", 13, "1A3F:0127"},
                      CodeCase{"1&&", "", 13, "1A3F:013B"},
                      // both parts bad: the parts are read before either becomes a byte
                      CodeCase{"-1%%", "", 13, "1A3F:013B"},
                      CodeCase{"%1-1", "", 13, "1A3F:0127"},
                      CodeCase{"-1-1", "", 5, "1A3F:0150"}),
    [](const auto& info) { return testing::Spelled(info.param.nei_ma); });

TEST(KeyFromPrompt, TypedTextIsTheKeyUnchanged) {
  FakeHost host;
  host.stdin_bytes = "  aB\xB0\xA1 \r";
  KeyRun run = RunSetKey(host, "");
  EXPECT_EQ(run.exit_code, -1);
  EXPECT_EQ(run.key, "aB\xB0\xA1");
  EXPECT_EQ(run.stdout_bytes, "What character do you want to find? \r\n");
}

TEST(KeyFromPrompt, EndOfInputIsLocatedAtTheQuestion) {
  FakeHost host;
  host.stdin_bytes = "ab";
  KeyRun run = RunSetKey(host, "");
  EXPECT_EQ(run.exit_code, 62);
  EXPECT_EQ(run.stdout_bytes,
            "What character do you want to find? \r\n"
            "Input past end of file in module VARNO1IN at address 1A3F:0182\r\n");
}

}  // namespace
}  // namespace varno1
