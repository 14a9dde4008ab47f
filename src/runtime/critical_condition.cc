/*
 * Sorts a system error by the kind host::ClassifyError gives it and maps six kinds to numbered
 * errors; the rest yield nothing.
 */
#include "runtime/critical_condition.h"

#include "host/error_kinds.h"
#include "runtime/errors.h"

namespace varno1 {

std::optional<int> CriticalConditionError(host::SystemError system_error, bool treated_as_device) {
  switch (host::ClassifyError(system_error)) {
    case host::ErrorKind::kWriteProtected:
      return kPermissionDenied;
    case host::ErrorKind::kUnknownUnit:
      return kDeviceUnavailable;
    case host::ErrorKind::kNotReady:
      return kDiskNotReady;
    case host::ErrorKind::kUnknownMedium:
      return kDiskMediaError;
    case host::ErrorKind::kTimedOut:
      // The one kind whose number depends on the channel: 24 for a device, otherwise 57, the same
      // as a hardware failure.
      return treated_as_device ? kDeviceTimeout : kDeviceIoError;
    case host::ErrorKind::kHardware:
      return kDeviceIoError;
    default:
      return std::nullopt;
  }
}

}  // namespace varno1
