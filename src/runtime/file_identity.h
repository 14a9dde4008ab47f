// Which host file a disk channel holds, whatever name led to it.
#pragma once

#include <cstdint>

namespace varno1 {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace varno1
