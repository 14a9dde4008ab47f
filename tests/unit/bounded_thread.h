// A call run on a thread of its own, which the test waits for within a limit, so that a call
// that never comes back fails the test, on the test's own thread, instead of holding it until
// its time limit ends it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace varno1::testing {

inline constexpr std::chrono::seconds kThreadWaitLimit{20};

class BoundedThread {
 public:
  explicit BoundedThread(std::function<void()> work)
      : done_(finished_.get_future()), thread_([this, work = std::move(work)] {
          work();
          finished_.set_value();
        }) {}
  ~BoundedThread() {
    if (thread_.joinable()) Join("a thread the test left running");
  }
  BoundedThread(const BoundedThread&) = delete;
  BoundedThread& operator=(const BoundedThread&) = delete;

  // True when the call came back within the limit. Otherwise the test fails here and `release`,
  // which is to make the call come back, is called before the thread is joined; when there is
  // none, or the call does not come back after it either, the test program ends at once, as
  // the thread may still use the test's objects.
  bool Join(const char* what, const std::function<void()>& release = {}) {
    bool in_time = CameBack();
    if (!in_time) {
      ADD_FAILURE() << what << ": no return within " << kThreadWaitLimit.count() << " s";
      if (release) release();
      if (!release || !CameBack()) {
        std::fprintf(stderr, "%s: the thread is still waiting; the tests end here\n", what);
        std::fflush(nullptr);
        std::abort();
      }
    }
    thread_.join();
    return in_time;
  }

 private:
  bool CameBack() { return done_.wait_for(kThreadWaitLimit) == std::future_status::ready; }

  std::promise<void> finished_;
  std::future<void> done_;
  std::thread thread_;
};

}  // namespace varno1::testing
