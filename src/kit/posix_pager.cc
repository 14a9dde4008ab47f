#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "kit/pager.h"

namespace varno1::kit {
namespace {

// Writes all of `text` to `fd`; stops quietly when the pager has gone (the user quit it).
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

// Starts the pager reading from `input`; false when it could not be started. A pipe closed
// on exec tells the parent whether the exec failed.
bool StartPager(const char* const argv[], int input, pid_t& pid) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    dup2(input, STDIN_FILENO);
    execvp(argv[0], const_cast<char* const*>(argv));
    int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got > 0) {
    waitpid(pid, nullptr, 0);
    return false;
  }
  return true;
}

}  // namespace

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool TerminalShowsMarks() { return true; }

bool WriteThroughPager(std::string_view text) {
  const char* pager = std::getenv("PAGER");
  std::string command = pager != nullptr ? pager : "";
  if (pager != nullptr && (command.empty() || command == "cat")) return false;
  const char* shell_argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  const char* less_argv[] = {"less", nullptr};
  setenv("LESS", "FRX", 0);

  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  pid_t pid = 0;
  if (!StartPager(pager != nullptr ? shell_argv : less_argv, pipe_ends[0], pid)) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return false;
  }
  close(pipe_ends[0]);
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  WriteAll(pipe_ends[1], text);
  close(pipe_ends[1]);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return true;
}

}  // namespace varno1::kit
