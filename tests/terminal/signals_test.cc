// Signals from outside during a run on a real terminal: the break signal is the break, a stop
// and `fg` give the terminal back and take it again, a broken pipe on standard output leaves
// the run alone, and a run ended by a terminating signal still hands the terminal back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <fstream>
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

// Whether a process waits (after it was continued, say) rather than stands stopped.
bool IsSleeping(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  stat >> pid_field >> name >> state;
  return state == "S";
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

const Moment kAtThePrompt{"AtThePrompt", {"in.txt", "out.txt"}, kPrompt, 0};
const Moment kInTheKeyWait{"InTheKeyWait", {"missing.txt", "out.txt", "4e00"}, kHitAnyKey, 53};

// Sent by another process while the line editor waits, the break signal is the break key: the
// break report after the line as typed, the key wait, then death by the signal (a shell sees
// 130).
TEST_F(SignalTest, BreakSignalAtThePromptIsTheBreak) {
  Start(kAtThePrompt.arguments);
  ASSERT_TRUE(session->WaitForText(kPrompt)) << session->Screen();
  session->SendText("ab");
  ASSERT_TRUE(session->WaitForText(std::string(kPrompt) + " ab")) << session->Screen();
  Signal(SIGINT);
  ASSERT_TRUE(session->WaitForText(kHitAnyKey)) << session->Screen();
  EXPECT_NE(session->Screen().find(std::string(kPrompt) + " ab*Break*"), std::string::npos) << session->Screen();
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 130) << session->Screen();
  ExpectTerminalPutBack(session.value());
}

// Ctrl-C while the run waits (here for a FIFO's writer) is the break: no `^C` echoed, the
// break report after the progress line, the key wait, and the shell sees 130.
TEST_F(SignalTest, CtrlCDuringTheRunIsTheBreak) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  // The shell around the tool ignores the key's signal, so that only the tool meets it.
  session.emplace(dir.path(), "trap '' INT; (trap - INT; exec " + ToolCommand({"fifo", "out.txt", "5859"}) + ")");
  ASSERT_TRUE(session->WaitForText("VARNO1IN FIFO OUT.TXT 5859")) << session->Screen();
  session->SendKey("C-c");
  ASSERT_TRUE(session->WaitForText(kHitAnyKey)) << session->Screen();
  EXPECT_EQ(session->Row(4), "*Break*") << session->Screen();
  EXPECT_EQ(session->Screen().find("^C"), std::string::npos) << session->Screen();
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 130) << session->Screen();
  ExpectTerminalPutBack(session.value());
}

// Ctrl-Z during the run (here while it waits for a FIFO's writer) and `fg` from a shell with
// job control: the terminal is the tool's again, so typed keys do not echo and Ctrl-C is the
// break.
TEST_F(SignalTest, StopAndContinueDuringTheRunKeepsTheTerminalQuiet) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  std::string script = "set -m; " + ToolWithPid({"fifo", "out.txt", "5859"}) +
                       "; while [ ! -e go ]; do sleep 0.02; done; fg >/dev/null";
  session.emplace(dir.path(), "bash -c " + ShellQuote(script));
  ASSERT_TRUE(session->WaitForText("VARNO1IN FIFO OUT.TXT 5859")) << session->Screen();
  session->SendKey("C-z");
  ASSERT_TRUE(session->WaitForText("Stopped")) << session->Screen();
  pid_t pid = static_cast<pid_t>(std::stol(dir.Read("tool.pid")));
  dir.Write("go", "");
  ASSERT_TRUE(session->WaitUntil([&] { return IsSleeping(pid); })) << session->Screen();
  session->SendText("zz");
  session->SendKey("C-c");
  ASSERT_TRUE(session->WaitForText(kHitAnyKey)) << session->Screen();
  EXPECT_EQ(session->Screen().find("zz"), std::string::npos) << session->Screen();
  EXPECT_EQ(session->Screen().find("^C"), std::string::npos) << session->Screen();
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 130) << session->Screen();
  ExpectTerminalPutBack(session.value());
}

// In the key wait the break signal ends the wait as a key does; the run keeps the exit code of
// its report.
TEST_F(SignalTest, BreakSignalEndsTheKeyWait) {
  Start(kInTheKeyWait.arguments);
  ASSERT_TRUE(session->WaitForText(kHitAnyKey)) << session->Screen();
  Signal(SIGINT);
  EXPECT_EQ(session->WaitForExit(), kInTheKeyWait.exit_code) << session->Screen();
  ExpectTerminalPutBack(session.value());
}

// Stopped at the prompt by another process and brought back with `fg` by a shell with job
// control: the terminal is the tool's again, so keys do not echo, Enter ends the answer and
// the line typed before the stop is still there.
TEST_F(SignalTest, StopAndContinueAtThePromptKeepsTheLineEditor) {
  dir.Write("in.txt", "xyab\r\n");
  std::string script = "set -m; " + ToolWithPid({"in.txt", "out.txt"}) +
                       "; while [ ! -e go ]; do sleep 0.02; done; fg >/dev/null";
  session.emplace(dir.path(), "bash -c " + ShellQuote(script));
  ASSERT_TRUE(session->WaitForText(kPrompt)) << session->Screen();
  session->SendText("a");
  ASSERT_TRUE(session->WaitForText(std::string(kPrompt) + " a")) << session->Screen();
  Signal(SIGTSTP);
  ASSERT_TRUE(session->WaitForText("Stopped")) << session->Screen();
  dir.Write("go", "");
  session->SendText("b");
  ASSERT_TRUE(session->WaitForText(std::string(kPrompt) + " ab")) << session->Screen();
  session->SendKey("Enter");
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_EQ(dir.Read("OUT.TXT"), std::string(34, ' ') + "xyab" + std::string(36, ' ') + "\r\n");
  ExpectTerminalPutBack(session.value());
}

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
