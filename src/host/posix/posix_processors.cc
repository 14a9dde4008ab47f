// The processors a POSIX process may keep busy: its affinity mask, and on Linux its control
// groups' CPU quotas; and a thread kept on one of them.
#include "host/processors.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "host/cpu_quota.h"
#include "host/posix/posix_host.h"

namespace varno1::host {
namespace {

// A small file of the system's as text; empty when it cannot be read.
std::string ReadSystemText(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char bytes[4096];
  ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : std::string();
}

// The smallest of the quotas `quota_of` finds in a group's directory and in those above it,
// up to the hierarchy's root `base`.
template <class QuotaOf>
std::optional<int> SmallestQuotaUp(const std::string& base, std::string path, QuotaOf quota_of) {
  std::optional<int> smallest;
  for (;;) {
    std::optional<int> quota = quota_of(base + path);
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || path.empty() || path == "/") return smallest;
    path.resize(slash);
  }
}

// The processors the control groups' CPU quotas let the process keep busy, when limited.
std::optional<int> QuotaProcessors() {
  ProcessGroups groups = ParseProcessGroups(ReadSystemText("/proc/self/cgroup"));
  std::optional<int> smallest;
  auto take = [&](std::optional<int> quota) {
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
  };
  if (groups.unified) {
    take(SmallestQuotaUp("/sys/fs/cgroup", *groups.unified, [](const std::string& dir) {
      return ProcessorsOfCpuMax(ReadSystemText(dir + "/cpu.max"));
    }));
  }
  if (groups.cpu) {
    for (const char* base : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
      take(SmallestQuotaUp(base, *groups.cpu, [](const std::string& dir) {
        return ProcessorsOfQuota(ReadSystemText(dir + "/cpu.cfs_quota_us"),
                                 ReadSystemText(dir + "/cpu.cfs_period_us"));
      }));
    }
  }
  return smallest;
}

}  // namespace

int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  if (std::optional<int> quota = QuotaProcessors()) processors = std::min(processors, *quota);
  return std::clamp(processors, 1, 1024);
}

// A refusal leaves the thread where it was: the placing is for speed alone.
void PosixHost::KeepThreadOnProcessor(std::thread& thread, int index, int of) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) != of) return;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (!CPU_ISSET(processor, &allowed) || index-- != 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    pthread_setaffinity_np(thread.native_handle(), sizeof one, &one);
    return;
  }
}

}  // namespace varno1::host
