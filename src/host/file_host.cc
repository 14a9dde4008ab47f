#include "host/file_host.h"

namespace varno1::host {

// For hosts without a gathering write: the pieces joined and written at once.
SysResult FileHost::WriteFileGathered(int fd, std::span<const std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return WriteFile(fd, reinterpret_cast<const uint8_t*>(joined.data()), joined.size());
}

std::optional<std::string> FileHost::DriveRoot(char letter) {
  if (letter != 'C') return std::nullopt;
  return std::string();
}

SysResult FileHost::DriveDirectory(char, std::string& path) { return CurrentDirectory(path); }

bool FileHost::LeadsToOpenStream(const std::string&) { return false; }

}  // namespace varno1::host
