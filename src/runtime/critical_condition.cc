#include "runtime/critical_condition.h"

#include <cerrno>

#include "runtime/errors.h"

namespace varno1 {

std::optional<int> CriticalConditionError(int system_error, bool character_device) {
  switch (system_error) {
    case EROFS:  // the disk is write-protected
      return kPermissionDenied;
    case ENXIO:  // the unit is unknown
    case ENODEV:
      return kDeviceUnavailable;
    case ENOMEDIUM:  // the drive is not ready
      return kDiskNotReady;
    case EMEDIUMTYPE:  // the medium is of an unknown kind
      return kDiskMediaError;
    case ETIMEDOUT:  // a device that does not answer
      return character_device ? kDeviceTimeout : kDeviceIoError;
    case EIO:
      return kDeviceIoError;
    default:
      return std::nullopt;
  }
}

}  // namespace varno1
