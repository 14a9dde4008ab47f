// A thread kept on a processor: the POSIX host places it on the processor of the process's
// affinity mask that is asked for, and only when the mask holds as many as the caller planned
// for.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

#include "host/posix/posix_host.h"

namespace varno1::host {
namespace {

cpu_set_t ProcessMask() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  return allowed;
}

std::vector<int> ProcessorsOf(const cpu_set_t& set) {
  std::vector<int> processors;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &set)) processors.push_back(processor);
  }
  return processors;
}

std::vector<int> ProcessorsOfThread(std::thread& thread) {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(pthread_getaffinity_np(thread.native_handle(), sizeof set, &set), 0);
  return ProcessorsOf(set);
}

TEST(PosixProcessors, KeepsAThreadOnTheProcessorAskedForOnlyWhenTheCountHolds) {
  PosixHost host{0, nullptr};
  std::vector<int> mask = ProcessorsOf(ProcessMask());
  ASSERT_FALSE(mask.empty());
  std::atomic<bool> done = false;
  std::optional<std::thread> thread = host.StartThread([&] { done.wait(false); });
  ASSERT_TRUE(thread.has_value());

  host.KeepThreadOnProcessor(*thread, 0, static_cast<int>(mask.size()) + 1);
  EXPECT_EQ(ProcessorsOfThread(*thread), mask) << "placed though the count was wrong";

  int last = static_cast<int>(mask.size()) - 1;
  host.KeepThreadOnProcessor(*thread, last, static_cast<int>(mask.size()));
  EXPECT_EQ(ProcessorsOfThread(*thread), std::vector<int>{mask.back()});

  done = true;
  done.notify_all();
  thread->join();
}

}  // namespace
}  // namespace varno1::host
