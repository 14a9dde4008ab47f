// Signals from outside during a run on a real terminal: the break signal and a broken pipe on
// standard output leave the run alone; a run killed by a terminating signal still hands the
// terminal back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "e2e/run_tool.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

constexpr char kHitAnyKey[] = "Hit any key to return to system";
constexpr char kPrompt[] = "What character do you want to find?";

// The tool run under a shell that notes its process id (the tool replaces that shell).
std::string ToolWithPid(const std::vector<std::string>& arguments) {
  return "sh -c " + ShellQuote("echo $$ >tool.pid; exec \"$0\" \"$@\"") + " " +
         ToolCommand(arguments);
}

class SignalTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& arguments) {
    dir.Write("in.txt", "xyab\r\n");
    session.emplace(dir.path(), ToolWithPid(arguments));
  }
  void Signal(int signal_number) {
    pid_t pid = static_cast<pid_t>(std::stol(dir.Read("tool.pid")));
    ASSERT_GT(pid, 1);
    ASSERT_EQ(kill(pid, signal_number), 0);
  }

  TempDir dir;
  std::optional<TmuxSession> session;
};

// Where the run stands when the signal comes.
struct Moment {
  const char* name;
  std::vector<std::string> arguments;
  const char* shown;  // what the screen shows then
  int exit_code;      // once Enter is pressed there
};

void PrintTo(const Moment& m, std::ostream* out) { *out << m.name; }

const Moment kAtThePrompt{"AtThePrompt", {"in.txt", "out.txt"}, kPrompt, 0};
const Moment kInTheKeyWait{"InTheKeyWait", {"missing.txt", "out.txt", "4e00"}, kHitAnyKey, 53};

class BreakSignalTest : public SignalTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(BreakSignalTest, DoesNotDisturbTheRun) {
  Start(GetParam().arguments);
  ASSERT_TRUE(session->WaitForText(GetParam().shown)) << session->Screen();
  std::string before = session->Screen();
  Signal(SIGINT);
  EXPECT_FALSE(session->WaitForExit(kStillWaiting).has_value()) << "the break signal ended it";
  EXPECT_EQ(session->Screen(), before);
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), GetParam().exit_code) << session->Screen();
  ExpectTerminalPutBack(session.value());
}

INSTANTIATE_TEST_SUITE_P(Moments, BreakSignalTest, ::testing::Values(kAtThePrompt, kInTheKeyWait),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                           return info.param.name;
                         });

struct EndingCase {
  const char* name;
  int signal_number;
  Moment moment;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class EndingSignalTest : public SignalTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingSignalTest, KilledRunPutsTheTerminalBack) {
  const EndingCase& c = GetParam();
  Start(c.moment.arguments);
  ASSERT_TRUE(session->WaitForText(c.moment.shown)) << session->Screen();
  Signal(c.signal_number);
  EXPECT_EQ(session->WaitForExit(), 128 + c.signal_number);
  ExpectTerminalPutBack(session.value());
}

INSTANTIATE_TEST_SUITE_P(Table, EndingSignalTest,
                         ::testing::Values(EndingCase{"TermAtThePrompt", SIGTERM, kAtThePrompt},
                                           EndingCase{"TermInTheKeyWait", SIGTERM, kInTheKeyWait},
                                           EndingCase{"HangUpAtThePrompt", SIGHUP, kAtThePrompt},
                                           EndingCase{"HangUpInTheKeyWait", SIGHUP, kInTheKeyWait}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                           return info.param.name;
                         });

TEST_F(SignalTest, BrokenPipeOnStandardOutputDoesNotEndTheRun) {
  dir.Write("in.txt", "xyab\r\n");
  // The reader of the pipe closes its end before the tool starts, so every write the tool makes
  // to standard output meets a broken pipe.
  std::string command = "{ while [ ! -e reader-gone ]; do sleep 0.02; done; " +
                        ToolCommand({"in.txt", "out.txt", "6162"}) +
                        "; echo $? >tool.exit; } | sh -c 'exec 0<&-; : >reader-gone'";
  session.emplace(dir.path(), command);
  ASSERT_TRUE(session->WaitForExit().has_value()) << session->Screen();
  ASSERT_TRUE(session->WaitUntil([&] { return !dir.Read("tool.exit").empty(); }));
  EXPECT_EQ(dir.Read("tool.exit"), "0\n");
  // The scan went on to its end and the output file was closed with its context line.
  EXPECT_EQ(dir.Read("OUT.TXT"), std::string(34, ' ') + "xyab" + std::string(36, ' ') + "\r\n");
  ExpectTerminalPutBack(session.value());
}

}  // namespace
}  // namespace varno1::testing
