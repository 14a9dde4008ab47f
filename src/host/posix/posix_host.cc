// The POSIX host's process: its start, its environment, its signals, its end and its threads.
#include "host/posix/posix_host.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace varno1::host {
namespace {

// A standard descriptor closed at the start would be taken by the first file the tool opens,
// which would then be read as the keyboard or written as the screen: each is opened on the null
// device instead (reading for 0, writing for 1 and 2).
void OpenClosedStandardDescriptors() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

PosixHost::PosixHost(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_tail_ += ' ';
    command_tail_ += argv[i];
  }
  if (isatty(STDOUT_FILENO)) {
    display_fd_ = STDOUT_FILENO;
  } else {
    display_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    own_display_fd_ = display_fd_ >= 0;
  }
  keyboard_fd_ = isatty(STDIN_FILENO) ? STDIN_FILENO : display_fd_;
}

PosixHost::~PosixHost() {
  Flush();
  if (own_display_fd_) close(display_fd_);
}

std::optional<std::string> PosixHost::GetEnvironment(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Only when every signal that can end or stop the run puts the terminal back is the terminal's
// echo switched off for the run (a signal left to its default action would leave it off).
void PosixHost::InstallSignalHandlers() { terminal_guarded_ = posix::InstallHandlers(); }

StopRequest PosixHost::ConsumeStopRequest() {
  int signal_number = posix::TakeStopSignal();
  if (signal_number == 0) return StopRequest::kNone;
  taken_signal_ = signal_number;
  return signal_number == SIGINT ? StopRequest::kBreak : StopRequest::kEnd;
}

void PosixHost::ExitProcess(int code) {
  Flush();
  _exit(code);
}

void PosixHost::ExitBySignal(int fallback_code) {
  Flush();
  if (taken_signal_ != 0) posix::RaiseByDefault(taken_signal_);
  _exit(fallback_code);
}

// The thread starts with the handled signals blocked, so that their handlers run on the main
// thread only.
std::optional<std::thread> PosixHost::StartThread(std::function<void()> work) {
  posix::HandledSignalsBlocked blocked;
  return Host::StartThread(std::move(work));
}

}  // namespace varno1::host
