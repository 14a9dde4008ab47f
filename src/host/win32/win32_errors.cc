/*
 * Sorts a Win32 error number into one of the tool's error kinds with a single switch. Numbers
 * without a case, and errors from another numbering, come out as kOther. The result depends on the
 * argument alone.
 */
#include "host/error_kinds.h"
#include "host/win32/win32_api.h"

namespace varno1::host {
namespace {

// The cloud-file provider's failures (a synchronised folder whose provider is gone, offline or
// broken), which the cross compiler's headers do not name.
enum CloudFileError : DWORD {
  // These are compared directly with the system's error number, so each value must stay the
  // system's own. A name added here also needs a case in the switch, or its error falls to kOther.
  kProviderNotRunning = 362,
  kMetadataCorrupt = 363,
  kMetadataTooLarge = 364,
  kNotInSync = 377,
  kValidationFailed = 383,
  kAuthenticationFailed = 386,
  kInsufficientResources = 387,
  kNetworkUnavailable = 388,
  kUnsuccessful = 389,
  kRequestAborted = 393,
  kPropertyCorrupt = 394,
  kRequestCanceled = 398,
  kProviderTerminated = 404,
  kRequestTimeout = 426,
};

}  // namespace

ErrorKind ClassifyError(SystemError error) {
  // The same number means different things in each system: 5 is an input/output error as an errno
  // value but access denied in Win32.
  if (error.origin != ErrorOrigin::kWin32) return ErrorKind::kOther;
  // Undoes the cast to int made when the error was stored.
  switch (static_cast<DWORD>(error.number)) {
    case ERROR_FILE_NOT_FOUND:
      return ErrorKind::kNotFound;
    // A missing folder on the way is kept apart from a missing file.
    case ERROR_PATH_NOT_FOUND:
      return ErrorKind::kPathNotFound;
    case ERROR_ACCESS_DENIED:
      return ErrorKind::kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    // A locked range and a file opened without sharing both mean that another user holds it.
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::kSharing;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorKind::kNoHandle;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ErrorKind::kNoMemory;
    case ERROR_DISK_FULL:
    // The system has two numbers for a full disk; both must lead to the same kind.
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::kNoRoom;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorKind::kExists;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
      return ErrorKind::kBadName;
    case ERROR_WRITE_PROTECT:
      return ErrorKind::kWriteProtected;
    case ERROR_BAD_UNIT:
    case ERROR_INVALID_DRIVE:
      return ErrorKind::kUnknownUnit;
    case ERROR_NOT_READY:
      return ErrorKind::kNotReady;
    case ERROR_SEM_TIMEOUT:
      return ErrorKind::kTimedOut;
    // Faults of the medium, the device, a network share and a cloud provider share one kind from
    // here on.
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_NOT_CONNECTED:
    // A share that went away or failed under the run.
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_BAD_NETPATH:
    case kProviderNotRunning:
    case kMetadataCorrupt:
    case kMetadataTooLarge:
    case kNotInSync:
    case kValidationFailed:
    case kAuthenticationFailed:
    case kInsufficientResources:
    case kNetworkUnavailable:
    case kUnsuccessful:
    case kRequestAborted:
    case kPropertyCorrupt:
    case kRequestCanceled:
    case kProviderTerminated:
    case kRequestTimeout:
      return ErrorKind::kHardware;
    // Also takes number 0, so callers should ask only about a call that failed.
    default:
      return ErrorKind::kOther;
  }
}

}  // namespace varno1::host
