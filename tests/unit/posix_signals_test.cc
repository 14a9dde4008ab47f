// The threads the POSIX host starts keep the handled signals blocked, so that every handler
// runs on the main thread, the one that shares the terminal's state with them; a stop that
// comes while the main thread writes to the terminal waits for the write's end.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "host/posix/posix_signals.h"
#include "host/system_host.h"
#include "support/child_end.h"
#include "support/wait_for.h"

namespace varno1 {
namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGALRM};

TEST(PosixSignals, ThreadsTheHostStartsBlockTheHandledSignals) {
  std::unique_ptr<host::Host> host = host::MakeSystemHost(0, nullptr);
  sigset_t in_thread;
  sigemptyset(&in_thread);
  std::optional<std::thread> thread = host->StartThread([&] { pthread_sigmask(SIG_SETMASK, nullptr, &in_thread); });
  ASSERT_TRUE(thread.has_value());
  thread->join();
  sigset_t own;
  pthread_sigmask(SIG_SETMASK, nullptr, &own);
  for (int signal_number : kHandled) {
    EXPECT_EQ(sigismember(&in_thread, signal_number), 1) << "signal " << signal_number << " reaches the thread";
    EXPECT_EQ(sigismember(&own, signal_number), 0) << "signal " << signal_number << " left blocked in the starter";
  }
}

// A child marks a write to the terminal, is sent a stop in the middle of it and then writes a
// byte into a pipe: the byte is there once it stands stopped, and once continued it ends.
TEST(PosixSignals, StopDuringATerminalWriteWaitsForItsEnd) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);  // a group of its own, with its parent outside: a stop is not discarded
    close(pipe_ends[0]);
    host::posix::InstallHandlers();
    char mark = 'w';
    {
      host::posix::TerminalWrite writing;
      raise(SIGTSTP);
      if (write(pipe_ends[1], &mark, 1) != 1) _exit(2);
    }
    mark = 'c';
    _exit(write(pipe_ends[1], &mark, 1) == 1 ? 0 : 2);
  }
  close(pipe_ends[1]);
  int status = 0;
  bool stopped = testing::WaitFor([&] { return waitpid(child, &status, WUNTRACED | WNOHANG) == child; });
  if (!stopped) {
    kill(child, SIGKILL);
    testing::AwaitChildEnd(child, "the child");
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(stopped && WIFSTOPPED(status)) << "the stop did not come";
  struct pollfd ready {pipe_ends[0], POLLIN, 0};
  char got = 0;
  EXPECT_EQ(poll(&ready, 1, 0), 1) << "stopped in the middle of the write";
  if (ready.revents & POLLIN) {
    EXPECT_EQ(read(pipe_ends[0], &got, 1), 1);
  }
  EXPECT_EQ(got, 'w');
  kill(child, SIGCONT);
  testing::AwaitChildEnd(child, "the continued child");
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read(pipe_ends[0], &got, 1), 1);
  EXPECT_EQ(got, 'c');
  close(pipe_ends[0]);
}

}  // namespace
}  // namespace varno1
