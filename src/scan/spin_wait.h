// Waiting for another thread for a short while without sleeping. Waking a sleeping thread
// costs the waker a system call and, on a virtual machine, the sleeper's processor a trip
// through the hypervisor: far more than the microseconds a block takes to come in.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace varno1 {

inline void PauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// True once `changes` differs from `seen`; false when `budget` passed first.
inline bool SpinUntilChanged(const std::atomic<uint32_t>& changes, uint32_t seen,
                             std::chrono::microseconds budget) {
  auto until = std::chrono::steady_clock::now() + budget;
  for (uint32_t round = 1;; ++round) {
    if (changes.load(std::memory_order_acquire) != seen) return true;
    if (round % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    PauseProcessor();
  }
}

}  // namespace varno1
