// What the POSIX host's files share: the results of system calls in the host's terms.
#pragma once

#include <cerrno>
#include <cstdint>

#include "host/host.h"

namespace varno1::host::posix {

// A refusal in errno's numbering.
inline SysResult Refused(int errno_value) { return SysResult::Error(SystemError::Posix(errno_value)); }

// A call's result, negative for a refusal that errno tells.
inline SysResult FromCall(int64_t result) { return result < 0 ? Refused(errno) : SysResult::Value(result); }

// As the system's own limit on the links one name may pass through.
inline constexpr int kMaxLinksFollowed = 40;

}  // namespace varno1::host::posix
