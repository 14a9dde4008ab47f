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

// The mask is narrowed to two processors that need not be the first ones, as `taskset` would
// leave it, so that an index taken for a processor's number shows.
TEST(PosixProcessors, KeepsAThreadOnTheProcessorAskedForOnlyWhenTheCountHolds) {
  cpu_set_t whole = ProcessMask();
  std::vector<int> mask = ProcessorsOf(whole);
  if (mask.size() < 2) GTEST_SKIP() << "one processor: nothing to choose from";
  std::vector<int> two = {mask[1], mask.back()};
  if (two[0] == two[1]) two[0] = mask[0];
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  for (int processor : two) CPU_SET(processor, &narrowed);
  ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);

  PosixHost host{0, nullptr};
  std::atomic<bool> done = false;
  std::optional<std::thread> thread = host.StartThread([&] { done.wait(false); });
  ASSERT_TRUE(thread.has_value());
  host.KeepThreadOnProcessor(*thread, 0, 3);
  EXPECT_EQ(ProcessorsOfThread(*thread), two) << "placed though the count was wrong";
  host.KeepThreadOnProcessor(*thread, 1, 2);
  EXPECT_EQ(ProcessorsOfThread(*thread), std::vector<int>{two[1]});
  host.KeepThreadOnProcessor(*thread, 0, 2);
  EXPECT_EQ(ProcessorsOfThread(*thread), std::vector<int>{two[0]});
  done = true;
  done.notify_all();
  thread->join();
  EXPECT_EQ(sched_setaffinity(0, sizeof whole, &whole), 0);
}

}  // namespace
}  // namespace varno1::host
