// The parallel-read floor of a file: as many threads as the processors this process may run
// on take its 128 KiB blocks in turn, pread each into a buffer of their own and touch one byte
// per cache line, which is the least any scan of the page-cached file costs.
//
//     varno1_read_floor FILE
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBlock = 128 * 1024;
constexpr size_t kCacheLine = 64;

int AllowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  return CPU_COUNT(&allowed);
}

// Reads blocks until the file ends; returns the sum of the bytes touched.
uint64_t ReadBlocks(int fd, std::atomic<uint64_t>& next) {
  // On a cache line, as the tool's buffers are: the system copies into it several times faster.
  std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(std::aligned_alloc(kCacheLine, kBlock)), &std::free);
  uint64_t sum = 0;
  for (;;) {
    uint64_t block = next.fetch_add(1, std::memory_order_relaxed);
    ssize_t got = pread(fd, buffer.get(), kBlock, static_cast<off_t>(block * kBlock));
    if (got <= 0) return sum;
    for (ssize_t i = 0; i < got; i += kCacheLine) sum += static_cast<unsigned char>(buffer.get()[i]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::atomic<uint64_t> next = 0;
  std::atomic<uint64_t> total = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < AllowedProcessors(); ++i) {
    threads.emplace_back([&] { total += ReadBlocks(fd, next); });
  }
  for (std::thread& thread : threads) thread.join();
  std::printf("%llu\n", static_cast<unsigned long long>(total.load()));
  return 0;
}
