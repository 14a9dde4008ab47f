/*
 * Default behaviour for a host that has no special form of a service, built where possible on the
 * calls it must supply itself, WriteFile and CurrentDirectory.
 */
#include "host/host.h"

#include <system_error>
#include <utility>

namespace varno1::host {

// For hosts without a gathering write: the pieces joined and written at once.
SysResult Host::WriteFileGathered(int fd, std::span<const std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return WriteFile(fd, reinterpret_cast<const uint8_t*>(joined.data()), joined.size());
}

std::optional<std::thread> Host::StartThread(std::function<void()> work) {
  try {
    // The constructor throws system_error when no thread can be started, and the caller then gets
    // an empty result instead.
    return std::thread(std::move(work));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

std::optional<std::string> Host::DriveRoot(char letter) {
  if (letter != 'C') return std::nullopt;
  return std::string();
}

SysResult Host::DriveDirectory(char, std::string& path) { return CurrentDirectory(path); }

bool Host::LeadsToOpenStream(const std::string&) { return false; }

}  // namespace varno1::host
