// The critical-condition handler: the one place that turns a hardware condition the host
// reports during a file operation (a write-protected disk, a unit that is not there, a drive
// that is not ready, an unreadable medium, a device that does not answer) into its error.
#pragma once

#include <optional>

#include "host/host.h"

namespace varno1 {

// The error for a refusal of the system that stands for a critical condition, or nothing when it
// is an ordinary refusal.
[[nodiscard]] std::optional<int> CriticalConditionError(host::SystemError system_error,
                                                     bool treated_as_device);

}  // namespace varno1
