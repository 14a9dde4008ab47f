#include <cerrno>

#include "host/error_kinds.h"

namespace varno1::host {

ErrorKind ClassifyError(SystemError error) {
  if (error.origin != ErrorOrigin::kPosix) return ErrorKind::kOther;
  switch (error.number) {
    case ENOENT:
      return ErrorKind::kNotFound;
    case ENOTDIR:
      return ErrorKind::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ErrorKind::kAccessDenied;
    case ETXTBSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return ErrorKind::kSharing;
    case EMFILE:
    case ENFILE:
      return ErrorKind::kNoHandle;
    case ENOMEM:
      return ErrorKind::kNoMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorKind::kNoRoom;
    case EEXIST:
      return ErrorKind::kExists;
    case EROFS:
      return ErrorKind::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return ErrorKind::kUnknownUnit;
    case ENOMEDIUM:
      return ErrorKind::kNotReady;
    case EMEDIUMTYPE:
      return ErrorKind::kUnknownMedium;
    case ETIMEDOUT:
      return ErrorKind::kTimedOut;
    case EIO:
      return ErrorKind::kHardware;
    default:
      return ErrorKind::kOther;
  }
}

}  // namespace varno1::host
