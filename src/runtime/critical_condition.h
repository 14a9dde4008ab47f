// The critical-condition handler: the one place that turns a hardware condition the host
// reports during a file operation (a write-protected disk, a unit that is not there, a drive
// that is not ready, an unreadable medium, a device that does not answer) into its error.
#pragma once

#include <optional>

namespace varno1 {

// The error for a host error number that stands for a critical condition, or nothing when it
// is an ordinary refusal.
std::optional<int> CriticalConditionError(int system_error, bool character_device);

}  // namespace varno1
