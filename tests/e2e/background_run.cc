/*
 * Starts the tool as a child process with pipes as its standard input and output. The constructor
 * forks; WaitForOutput and Finish both collect through ReadOutput into shown_, which keeps all
 * output taken since the start; Finish or the destructor reaps the child.
 */
#include "e2e/background_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace varno1::testing {

BackgroundRun::BackgroundRun(const TempDir& dir, const std::vector<std::string>& arguments) {
  int in[2];
  int out[2];
  // With O_CLOEXEC the child loses these four at execve, and only the dup2 copies remain. A spare
  // write end left in the child would keep its own input from ending.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = ToolInvocation(arguments);
  std::string binary = args.front();
  std::vector<char*> argv;
  // argv and envp point into args and env, which must stay unchanged until execve.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = ToolEnvironment({});
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setsid();
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || chdir(dir.path().c_str()) != 0) _exit(250);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(251);
  }
  // Were out[1] kept open here, reading would never meet the end of output.
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

BackgroundRun::~BackgroundRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
}

bool BackgroundRun::ReadOutput(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  struct pollfd ready {output_, POLLIN, 0};
  // True also when the time is up: only the end of output or a failed read gives false. The count
  // is tested first because poll would wait without limit on a negative one.
  if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return true;
  char buffer[4096];
  ssize_t n = read(output_, buffer, sizeof buffer);
  if (n <= 0) return false;
  shown_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool BackgroundRun::WaitForOutput(const std::string& text, std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (shown_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || !ReadOutput(deadline)) return false;
  }
  return true;
}

void BackgroundRun::WriteInput(const std::string& bytes) {
  if (write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("the run does not take its input");
  }
}

ToolResult BackgroundRun::Finish(std::chrono::milliseconds bound) {
  close(input_);
  input_ = -1;
  auto deadline = std::chrono::steady_clock::now() + bound;
  bool open = true;
  while (open && std::chrono::steady_clock::now() < deadline) open = ReadOutput(deadline);
  ToolResult result;
  result.stdout_bytes = shown_;
  // Standard output ends when the process does; only then is it waited for.
  int status = 0;
  if (!open && waitpid(pid_, &status, 0) == pid_) {
    // The process is reaped, so the destructor must not signal a number the system may reuse.
    pid_ = -1;
    // A run ended by signal 9 gives 128 + 9 = 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

}  // namespace varno1::testing
