// Runs started with `&` from an interactive shell on a real terminal: in the background the tool
// neither stops for the terminal nor changes it (its settings, its screen); what it says comes
// as plain lines, and a key it waits for waits for the foreground. Brought there with `fg`, at
// the prompt or during the scan, it takes the terminal as after a stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"
#include "terminal/tool_pane.h"

namespace varno1::testing {
namespace {

constexpr char kPrompt[] = "What character do you want to find?";
constexpr char kHitAnyKey[] = "Hit any key to return to system";

// Whether the terminal at `path` echoes what is typed.
bool Echoes(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOCTTY);
  struct termios settings {};
  bool echoes = fd >= 0 && tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  if (fd >= 0) close(fd);
  return echoes;
}

// Whether the process group of `pid` is the foreground group of its terminal.
bool HoldsItsTerminal(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string state;
  long parent = 0, group = 0, session = 0, terminal = 0, foreground = 0;
  fields >> state >> parent >> group >> session >> terminal >> foreground;
  return group > 0 && group == foreground;
}

class BackgroundRun : public ::testing::Test {
 protected:
  // An interactive shell with job control, its prompt `$ `, that keeps no history.
  void SetUp() override {
    session.emplace(dir.path(), "env HISTFILE= PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(session->WaitUntil([&] { return session->Row(1) == "$"; })) << session->Screen();
  }

  // A command line typed at the shell's prompt.
  void Type(const std::string& line) {
    session->SendText(line);
    session->SendKey("Enter");
  }

  // Has the shell note the last command's exit code and the terminal's settings, and waits for
  // the note; empty when it never came.
  std::string NoteExitCode() {
    Type("echo $? >rc.new; stty -a >after; mv rc.new rc");
    std::string code;
    session->WaitUntil([&] { return !(code = dir.Read("rc")).empty(); });
    while (!code.empty() && code.back() == '\n') code.pop_back();
    return code;
  }

  // Whether `text` stands in more than one row, and the last row that holds anything starts
  // with it.
  bool ShownAgainAtALineStart(const std::string& text) {
    std::vector<std::string> rows = session->Rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    auto holds = [&](const std::string& row) { return row.find(text) != std::string::npos; };
    return std::count_if(rows.begin(), rows.end(), holds) >= 2 && rows.back().starts_with(text);
  }

  // What the shell knows of the tool it started last.
  pid_t ToolPid() {
    std::string pid;
    session->WaitUntil([&] { return !(pid = dir.Read("tool.pid")).empty(); });
    return pid.empty() ? -1 : static_cast<pid_t>(std::stol(pid));
  }

  // Once the tool has ended: the display settings are the terminal's own again.
  void ExpectDisplayAsFound() {
    EXPECT_EQ(session->Format("#{wrap_flag}"), "1") << "auto-wrap left off";
    EXPECT_EQ(session->Format("#{cursor_flag}"), "1") << "cursor left hidden";
    EXPECT_EQ(session->Format("#{scroll_region_lower}"), "24") << "scroll region not reset";
    EXPECT_EQ(dir.Read("after"), dir.Read("before")) << "stty -a changed by the run";
  }

  // The run with key 5859 started last in the background: `wait` gives 0, its output holds
  // every context line of `text`, the screen still shows `marker` and the terminal is as found.
  // Returns the screen.
  std::string ExpectEndedWhole(const std::string& text, const std::string& marker) {
    Type("wait $!");
    EXPECT_EQ(NoteExitCode(), "0") << session->Screen();
    EXPECT_EQ(dir.Read("OUT.TXT"), OutputFromFile(text, "5859"));
    std::string screen = session->Screen();
    EXPECT_NE(screen.find(marker), std::string::npos) << "screen cleared:\n" << screen;
    ExpectDisplayAsFound();
    return screen;
  }

  TempDir dir;
  std::optional<TmuxSession> session;
};

struct Redirection {
  const char* name;
  const char* before;  // the command
  const char* after;   // the command
  const char* log;     // where standard output goes; nullptr: the terminal
};
void PrintTo(const Redirection& r, std::ostream* out) { *out << r.name; }

class BackgroundScan : public BackgroundRun, public ::testing::WithParamInterface<Redirection> {};

// The run goes to its end in the background and `wait` gives 0; the screen keeps what stood on
// it and the terminal's settings are unchanged. Without redirections (the terminal's default
// -tostop lets a background program write) its lines come between the shell's, as plain lines;
// under nohup the terminal is still the display, through /dev/tty, and is left alone as well.
TEST_P(BackgroundScan, RunsToItsEndWithoutTouchingTheTerminal) {
  std::string text = KeyLines(50000);
  dir.Write("big.txt", text);
  Type("echo marker-before-the-run; stty -a >before");
  Type(GetParam().before + ToolCommand({"big.txt", "out.txt", "5859"}) + GetParam().after + " &");
  // On the terminal, the next command is typed once the run has said what it says, so that the
  // shell's echo of it cannot come between the pieces of the run's lines.
  if (GetParam().log == nullptr) {
    ASSERT_TRUE(session->WaitForText("Processing... patience")) << session->Screen();
  }
  std::string screen = ExpectEndedWhole(text, "marker-before-the-run");
  std::string said = Banner("BIG.TXT OUT.TXT 5859") + kProgress;
  if (GetParam().log != nullptr) {
    EXPECT_EQ(dir.Read(GetParam().log), said);
  } else {
    EXPECT_NE(screen.find("\nVARNO1IN BIG.TXT OUT.TXT 5859\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\nProcessing... patience"), std::string::npos) << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BackgroundScan,
                         ::testing::Values(Redirection{"Redirected", "", " </dev/null >log 2>&1", "log"},
                                           Redirection{"OnTheTerminal", "", "", nullptr},
                                           // standard output into nohup.out, the display /dev/tty
                                           Redirection{"UnderNohup", "nohup ", "", "nohup.out"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without CODE the prompt is written as a plain line and the key is waited for as any program
// reading its terminal waits from the background: stopped by the terminal. After `fg` the
// prompt stands again at the start of a fresh line, the keyboard is raw (Enter ends the line, as
// only a raw keyboard gives it as CR) and the typed key is taken.
TEST_F(BackgroundRun, PromptWaitsForTheForegroundAndTakesTheKeyAfterFg) {
  dir.Write("in.txt", "xyab\r\n");
  Type("stty -a >before; " + ToolCommand({"in.txt", "out.txt"}) + " & echo $! >tool.pid");
  pid_t pid = ToolPid();
  ASSERT_GT(pid, 1);
  ASSERT_TRUE(session->WaitUntil([&] { return StateOf(pid) == "T"; })) << session->Screen();
  EXPECT_NE(session->Screen().find(kPrompt), std::string::npos) << session->Screen();
  Type("fg");
  ASSERT_TRUE(session->WaitUntil([&] { return ShownAgainAtALineStart(kPrompt); }))
      << "the prompt not drawn again at a line's start:\n" << session->Screen();
  session->SendText("ab");
  ASSERT_TRUE(session->WaitForText(std::string(kPrompt) + " ab")) << session->Screen();
  session->SendKey("Enter");
  EXPECT_EQ(NoteExitCode(), "0") << session->Screen();
  EXPECT_EQ(dir.Read("OUT.TXT"), std::string(34, ' ') + "xyab" + std::string(36, ' ') + "\r\n");
  ExpectDisplayAsFound();
}

// The key wait after a report likewise waits for the foreground, and after `fg` ends on a key
// read from the raw keyboard; the run keeps its report's exit code.
TEST_F(BackgroundRun, KeyWaitWaitsForTheForegroundAndEndsOnAKeyAfterFg) {
  Type("stty -a >before; " + ToolCommand({"missing.txt", "out.txt", "4e00"}) + " & echo $! >tool.pid");
  pid_t pid = ToolPid();
  ASSERT_GT(pid, 1);
  ASSERT_TRUE(session->WaitUntil([&] { return StateOf(pid) == "T"; })) << session->Screen();
  EXPECT_NE(session->Screen().find(kHitAnyKey), std::string::npos) << session->Screen();
  Type("fg");
  std::string terminal = session->Format("#{pane_tty}");
  ASSERT_TRUE(session->WaitUntil([&] { return HoldsItsTerminal(pid) && !Echoes(terminal); })) << session->Screen();
  session->SendText("x");
  EXPECT_EQ(NoteExitCode(), "53") << session->Screen();
  ExpectDisplayAsFound();
}

// `fg` while the run scans in the background (held on a FIFO that the test feeds): the keyboard
// is the run's from then on, so typed keys do not echo and Ctrl-C is the break, whose report
// and key wait show on the terminal.
TEST_F(BackgroundRun, FgDuringTheScanTakesTheTerminal) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  std::string fed = KeyLines(20000);
  Type("stty -a >before; " + ToolCommand({"fifo", "out.txt", "5859"}) + " & echo $! >tool.pid");
  pid_t pid = ToolPid();
  ASSERT_GT(pid, 1);
  int writer = OpenFifoWriter(dir.Path("fifo"));
  ASSERT_GE(writer, 0);
  WriteAllTo(writer, fed);
  // Everything fed is read and scanned; the tool waits for more.
  ASSERT_TRUE(session->WaitUntil([&] { return PipeIsEmpty(writer) && IsWaiting(pid); })) << session->Screen();
  Type("fg");
  ASSERT_TRUE(session->WaitUntil([&] { return HoldsItsTerminal(pid); })) << session->Screen();
  // It finds itself in the foreground without a signal (a running job gets none from `fg`).
  std::string terminal = session->Format("#{pane_tty}");
  ASSERT_TRUE(session->WaitUntil([&] { return !Echoes(terminal); })) << session->Screen();
  session->SendText("zz");
  session->SendKey("C-c");
  ASSERT_TRUE(session->WaitForText(kHitAnyKey)) << session->Screen();
  std::string screen = session->Screen();
  EXPECT_NE(screen.find("*Break*"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("zz"), std::string::npos) << "typed keys echoed:\n" << screen;
  EXPECT_EQ(screen.find("^C"), std::string::npos) << screen;
  session->SendKey("Enter");
  EXPECT_EQ(NoteExitCode(), "130") << session->Screen();
  close(writer);
  EXPECT_EQ(dir.Read("OUT.TXT"), OutputFromFile(fed, "5859"));
  ExpectDisplayAsFound();
}

// Stopped with Ctrl-Z during the scan (held on a FIFO) and sent on with `bg`: the run puts the
// terminal back as it stops and goes on in the background without taking it again, so the
// shell's screen keeps what it shows and its settings stay as found; the run ends with 0.
TEST_F(BackgroundRun, BgAfterCtrlZGoesOnWithoutTakingTheTerminal) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  std::string fed = KeyLines(20000);
  Type("stty -a >before; " + ToolCommand({"fifo", "out.txt", "5859"}));
  int writer = OpenFifoWriter(dir.Path("fifo"));
  ASSERT_GE(writer, 0);
  ASSERT_TRUE(session->WaitForText("Processing... patience")) << session->Screen();
  session->SendKey("C-z");
  ASSERT_TRUE(session->WaitForText("Stopped")) << session->Screen();
  Type("echo marker-after-the-stop; bg; echo $! >tool.pid");
  pid_t pid = ToolPid();
  ASSERT_GT(pid, 1);
  WriteAllTo(writer, fed);
  ASSERT_TRUE(session->WaitUntil([&] { return PipeIsEmpty(writer) && IsWaiting(pid); })) << session->Screen();
  close(writer);
  ExpectEndedWhole(fed, "marker-after-the-stop");
}

}  // namespace
}  // namespace varno1::testing
