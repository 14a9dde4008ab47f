// The end of a child process that a test started, waited for within a limit, so that a child
// that never ends fails the test that started it, on the test's own thread, instead of holding
// the test until its time limit ends it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/wait_for.h"

namespace varno1::testing {

// Within the time limit of every test, with room for the test's own steps.
inline constexpr std::chrono::seconds kChildEndLimit{120};

// Returns once the child `pid` has ended, leaving it to be reaped (or at once when it has been
// reaped already). Past the limit the test fails, the child is killed (with the process group
// it leads, when it leads one) and false is returned once it has ended.
inline bool AwaitChildEnd(pid_t pid, const char* what,
                          std::chrono::milliseconds limit = kChildEndLimit) {
  auto ended = [pid] {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) {
      return errno == ECHILD;
    }
    return info.si_pid == pid;
  };
  if (WaitFor(ended, limit, std::chrono::milliseconds(1))) return true;
  ADD_FAILURE() << what << ": no end within "
                << std::chrono::duration_cast<std::chrono::seconds>(limit).count() << " s; killed";
  kill(getpgid(pid) == pid ? -pid : pid, SIGKILL);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  return false;
}

}  // namespace varno1::testing
