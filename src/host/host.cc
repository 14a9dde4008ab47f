#include "host/host.h"

namespace varno1::host {

// For hosts without a gathering write: the pieces joined and written at once.
SysResult Host::WriteFileGathered(int fd, std::span<const std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return WriteFile(fd, reinterpret_cast<const uint8_t*>(joined.data()), joined.size());
}

}  // namespace varno1::host
