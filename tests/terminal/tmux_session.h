// A private tmux server with one pane that runs a shell command in a given directory, for
// watching the tool on a real terminal: keys go in, the screen and the terminal's state come out.
//
// Every wait is a bounded poll; the server is always killed when the session object goes, which
// also ends (with SIGHUP) whatever still runs in the pane.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varno1::testing {

using std::chrono::milliseconds;

// How long a test waits for something the terminal should show soon. Generous, as a wait ends
// as soon as its condition holds: under Wine on a loaded two-processor machine a run that types
// at the prompt and ends has been seen to take over ten seconds.
inline constexpr milliseconds kScreenWait{30000};

// `text` quoted for a POSIX shell.
std::string ShellQuote(std::string_view text);
// The shell command line that runs the built tool with these arguments.
std::string ToolCommand(const std::vector<std::string>& arguments);

class TmuxSession {
 public:
  // The state of the terminal taken by `stty -g` in the pane, just before the command started
  // and just after it ended.
  struct TtyModes {
    std::string before;
    std::string after;
  };

  // Starts the server and a session of columns x rows whose pane runs `command` (a shell
  // command line) with `directory` as its working directory. Throws when tmux cannot start.
  TmuxSession(std::string directory, const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void SendText(std::string_view text);    // typed literally
  void SendKey(const std::string& name);   // a tmux key name: Left, C-c, IC, C-Left...
  void SendBytes(std::string_view bytes);  // raw bytes, whatever they are

  // The visible pane, one string per row (trailing blanks trimmed); with escapes, the
  // attributes and colours as terminal sequences.
  std::vector<std::string> Rows(bool escapes = false) const;
  std::string Row(int row) const;  // 1-based
  std::string Screen() const;      // the rows joined with '\n'

  // A tmux format read for the pane, e.g. "#{cursor_x}" or "#{wrap_flag}".
  std::string Format(const std::string& format) const;
  int FormatNumber(const std::string& format) const;

  // Polls until `done` holds or `limit` passes; true when it held.
  bool WaitUntil(const std::function<bool()>& done, milliseconds limit = kScreenWait) const;
  bool WaitForText(std::string_view text, milliseconds limit = kScreenWait) const;
  // The command's exit code once it has ended, or nothing when it still runs after `limit`.
  std::optional<int> WaitForExit(milliseconds limit = kScreenWait) const;
  // Only valid once WaitForExit has seen the end.
  TtyModes Modes() const;

 private:
  struct Reply {
    int status = -1;
    std::string output;
  };
  Reply Tmux(std::vector<std::string> arguments) const;
  Reply TmuxOrThrow(std::vector<std::string> arguments) const;
  std::string Read(const std::string& name) const;
  // After a wait that ran out: says so when Wine did not start the pane's program.
  void NoteAFailedStart() const;
  void KillServer();

  std::string directory_;
  std::string socket_;
  std::string socket_path_;
};

}  // namespace varno1::testing
