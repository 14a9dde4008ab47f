#include "terminal/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "e2e/run_tool.h"
#include "support/wait_for.h"

namespace varno1::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A tmux client answers at once; one that does not within this time is taken as hung.
constexpr milliseconds kClientLimit{10000};
constexpr milliseconds kPollStep{20};

// Files the wrapper writes beside the command, in the session's directory.
constexpr char kModesBefore[] = ".tty-before";
constexpr char kModesAfter[] = ".tty-after";
// The names are fixed, so a session needs a directory of its own: an exit code already lying there
// would be taken for this command's.
constexpr char kExitCode[] = ".exit-code";

// The process id keeps test processes apart and the counter keeps sessions within one process
// apart: process 4711 gets varno1-4711-0, then varno1-4711-1.
std::string UniqueSocketName() {
  static std::atomic<int> counter{0};
  return "varno1-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Runs a program with its output (both streams) collected, killing it when it outlives the
// limit. The result is the exit status, or -1 when it had to be killed.
int RunBounded(const std::vector<std::string>& arguments, std::string& output) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Built before the fork, so that the child allocates nothing before exec. The pointers borrow
  // from `arguments`, which outlives them.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    execvp(argv[0], argv.data());
    // Leaves without running the parent's exit handlers or flushing its copied buffers; 127 is
    // also a shell's status for a command not found.
    _exit(127);
  }
  // While the parent held this end open, its own read could never report the end of the pipe.
  close(pipe_fds[1]);
  // The client's exit, not the end of the pipe, ends the wait: a server it starts may keep
  // descriptors open.
  Clock::time_point deadline = Clock::now() + kClientLimit;
  int status = 0;
  bool ended = false;
  struct pollfd pfd {
    pipe_fds[0], POLLIN, 0
  };
  while (!ended) {
    if (poll(&pfd, 1, static_cast<int>(kPollStep.count())) > 0) {
      char buffer[4096];
      ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<size_t>(n));
        continue;
      }
      pfd.fd = -1;  // at its end: from now on the poll only paces the wait
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended && MillisecondsLeft(deadline) == 0) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait is short; it reaps the child.
      waitpid(pid, &status, 0);
      close(pipe_fds[0]);
      return -1;
    }
  }
  // What the client wrote just before it ended.
  fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  // Without O_NONBLOCK the last read would hang if a server still held the write end; now an empty
  // pipe gives -1 and ends the loop.
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The cast matters where char is signed: a byte from 0x80 up would otherwise give a negative
// index. 0x1B becomes "1b".
std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

}  // namespace

// Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped quote
// and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ToolCommand(const std::vector<std::string>& arguments) {
  std::string command;
  for (const std::string& word : ToolInvocation(arguments)) command += (command.empty() ? "" : " ") + ShellQuote(word);
  return command;
}

// The order inside the wrapper counts: $? is saved before stty overwrites it, and the modes are
// written before the exit code. The code goes to a .new file first and is then renamed, so a poll
// never sees the file half written.
TmuxSession::TmuxSession(std::string directory, const std::string& command, int columns, int rows)
    : directory_(std::move(directory)), socket_(UniqueSocketName()) {
  // The pane records the terminal modes around the command and its exit code, then stays
  // (sleeping) so that the screen and the terminal state can still be read; killing the server
  // ends it.
  std::string wrapper = "stty -g >" + std::string(kModesBefore) + "; " + command +
                        "\nrc=$?; stty -g >" + kModesAfter + "; echo $rc >" + kExitCode +
                        ".new; mv " + kExitCode + ".new " + kExitCode + "; exec sleep 100000";
  try {
    TmuxOrThrow({"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y",
                 std::to_string(rows), "-c", directory_, "sh -c " + ShellQuote(wrapper)});
    socket_path_ = Format("#{socket_path}");
  } catch (...) {
    // The destructor does not run for a constructor that throws, so a server already started is
    // ended here.
    KillServer();
    throw;
  }
}

TmuxSession::~TmuxSession() { KillServer(); }

void TmuxSession::KillServer() {
  // The status is ignored because there may be no server left, or none may have started.
  Tmux({"kill-server"});
  // The server leaves its socket behind.
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
}

TmuxSession::Reply TmuxSession::Tmux(std::vector<std::string> arguments) const {
  // These options must precede the tmux command; /dev/null as the configuration keeps the user's
  // own settings out of the tests.
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  Reply reply;
  reply.status = RunBounded(arguments, reply.output);
  return reply;
}

TmuxSession::Reply TmuxSession::TmuxOrThrow(std::vector<std::string> arguments) const {
  std::string first = arguments.front();
  Reply reply = Tmux(std::move(arguments));
  if (reply.status != 0) {
    throw std::runtime_error("tmux " + first + " failed (" + std::to_string(reply.status) +
                             "): " + reply.output);
  }
  return reply;
}

void TmuxSession::SendText(std::string_view text) {
  // With -l the text "Enter" is typed as five letters; without it tmux would press the key of that
  // name.
  TmuxOrThrow({"send-keys", "-t", "t", "-l", std::string(text)});
}

void TmuxSession::SendKey(const std::string& name) { TmuxOrThrow({"send-keys", "-t", "t", name}); }

// Each byte becomes one hex argument: ESC [ A is sent as 1b 5b 41.
void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> arguments{"send-keys", "-t", "t", "-H"};
  for (size_t i = 0; i < bytes.size(); ++i) arguments.push_back(HexBytes(bytes.substr(i, 1)));
  TmuxOrThrow(std::move(arguments));
}

std::vector<std::string> TmuxSession::Rows(bool escapes) const {
  std::vector<std::string> arguments{"capture-pane", "-p", "-t", "t"};
  if (escapes) arguments.push_back("-e");
  std::istringstream lines(TmuxOrThrow(std::move(arguments)).output);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

std::string TmuxSession::Row(int row) const {
  std::vector<std::string> rows = Rows();
  // Row 1 is rows[0]. A row outside the pane gives an empty string, just as a blank row does.
  return row >= 1 && static_cast<size_t>(row) <= rows.size() ? rows[row - 1] : std::string();
}

std::string TmuxSession::Screen() const {
  std::string screen;
  for (const std::string& row : Rows()) screen += row + "\n";
  return screen;
}

std::string TmuxSession::Format(const std::string& format) const {
  std::string value = TmuxOrThrow({"display-message", "-p", "-t", "t", format}).output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxSession::FormatNumber(const std::string& format) const {
  std::string value = Format(format);
  try {
    return std::stoi(value);
  } catch (const std::exception&) {
    throw std::runtime_error("format " + format + " gave no number: " + value);
  }
}

bool TmuxSession::WaitUntil(const std::function<bool()>& done, milliseconds limit) const {
  if (WaitFor(done, limit, kPollStep)) return true;
  NoteAFailedStart();
  return false;
}

// Wine's loader ends with 1 and shows nothing when it could not start the program, which
// neither the tool nor a test program ends so. scripts/wine-tests reads this line.
void TmuxSession::NoteAFailedStart() const {
  if (ToolLauncher().empty() || Read(kExitCode) != "1") return;
  for (const std::string& row : Rows()) {
    if (!row.empty()) return;
  }
  std::cerr << "Wine did not start the tool: exit 1 and no output\n";
}

bool TmuxSession::WaitForText(std::string_view text, milliseconds limit) const {
  // Rows are trimmed and joined with newlines, so text that wraps onto a second row is not found.
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, limit);
}

// A file that does not exist yet reads as an empty string, which WaitForExit relies on to keep
// polling.
std::string TmuxSession::Read(const std::string& name) const {
  std::ifstream in(directory_ + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::optional<int> TmuxSession::WaitForExit(milliseconds limit) const {
  std::string code;
  bool ended = WaitUntil([&] { return !(code = Read(kExitCode)).empty(); }, limit);
  if (!ended) return std::nullopt;
  return std::stoi(code);
}

TmuxSession::TtyModes TmuxSession::Modes() const { return {Read(kModesBefore), Read(kModesAfter)}; }

}  // namespace varno1::testing
