// A bounded wait for a condition that another thread or process brings about, for unit and
// end-to-end code alike: the condition is looked at again every two milliseconds, never
// slept on for a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace varno1::testing {

// Polls until `done` holds, for at most `limit`; true when it held.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace varno1::testing
