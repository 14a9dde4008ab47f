// A bounded wait for a condition that another thread or process brings about, for unit,
// end-to-end and terminal code alike: the condition is looked at again at every step, never
// slept on for a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace varno1::testing {

// Polls until `done` holds, every `step`, for at most `limit`; true when it held.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20),
                    std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace varno1::testing
