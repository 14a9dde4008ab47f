// The threads the POSIX host starts keep the handled signals blocked, so that every handler
// runs on the main thread, the one that shares the terminal's state with them.
#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "host/system_host.h"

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

}  // namespace
}  // namespace varno1
