#include "host/process_host.h"

#include <system_error>
#include <utility>

namespace varno1::host {

std::optional<std::thread> ProcessHost::StartThread(std::function<void()> work) {
  try {
    return std::thread(std::move(work));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace varno1::host
