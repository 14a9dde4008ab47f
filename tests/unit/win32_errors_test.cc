// What Windows says, as the tool's error numbers: the one table from GetLastError.
#include <gtest/gtest.h>

#include "host/error_kinds.h"
#include "host/win32/win32_api.h"
#include "runtime/errors.h"
#include "runtime/system_errors.h"

namespace varno1 {
namespace {

using Op = FileOperation;

TEST(Win32Errors, MapAsTheirKindsForEachOperation) {
  struct Case {
    DWORD system_error;
    Op operation;
    bool treated_as_device;
    int error;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, Op::kOpenForReading, false, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, Op::kOpenForReading, false, kPathNotFound},
      {ERROR_PATH_NOT_FOUND, Op::kCreate, false, kPathNotFound},
      {ERROR_ACCESS_DENIED, Op::kOpenForAppending, false, kPathFileAccessError},
      {ERROR_SHARING_VIOLATION, Op::kOpenForAppending, false, kPermissionDenied},  // a second run
      {ERROR_LOCK_VIOLATION, Op::kRead, false, kPermissionDenied},
      {ERROR_TOO_MANY_OPEN_FILES, Op::kOpenForReading, false, kFileNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, Op::kOpenForAppending, false, kPathFileAccessError},
      {ERROR_NOT_ENOUGH_MEMORY, Op::kOpenForReading, false, kOutOfMemory},
      {ERROR_DISK_FULL, Op::kWrite, false, kDiskFull},
      {ERROR_HANDLE_DISK_FULL, Op::kWrite, false, kDiskFull},
      {ERROR_DISK_FULL, Op::kCreate, false, kTooManyFiles},
      // Critical conditions, whatever the operation.
      {ERROR_WRITE_PROTECT, Op::kWrite, false, kPermissionDenied},
      {ERROR_NOT_READY, Op::kOpenForReading, false, kDiskNotReady},
      {ERROR_BAD_UNIT, Op::kOpenForReading, false, kDeviceUnavailable},
      {ERROR_INVALID_DRIVE, Op::kCreate, false, kDeviceUnavailable},
      {ERROR_CRC, Op::kRead, false, kDeviceIoError},
      {ERROR_SEEK, Op::kPosition, false, kDeviceIoError},
      {ERROR_SECTOR_NOT_FOUND, Op::kRead, false, kDeviceIoError},
      {ERROR_READ_FAULT, Op::kRead, false, kDeviceIoError},
      {ERROR_WRITE_FAULT, Op::kWrite, false, kDeviceIoError},
      {ERROR_GEN_FAILURE, Op::kClose, false, kDeviceIoError},
      {ERROR_DEVICE_NOT_CONNECTED, Op::kRead, false, kDeviceIoError},
      // A share that went away under the run, and the cloud-file provider's failures.
      {ERROR_NETNAME_DELETED, Op::kRead, false, kDeviceIoError},
      {ERROR_UNEXP_NET_ERR, Op::kWrite, false, kDeviceIoError},
      {ERROR_BAD_NETPATH, Op::kOpenForReading, false, kDeviceIoError},
      {362, Op::kOpenForReading, false, kDeviceIoError},  // the provider is not running
      {363, Op::kRead, false, kDeviceIoError},            // its metadata is corrupt
      {364, Op::kRead, false, kDeviceIoError},            // ... too large
      {377, Op::kOpenForAppending, false, kDeviceIoError},  // not in sync
      {383, Op::kRead, false, kDeviceIoError},            // validation failed
      {386, Op::kOpenForReading, false, kDeviceIoError},  // authentication failed
      {387, Op::kRead, false, kDeviceIoError},            // insufficient resources
      {388, Op::kRead, false, kDeviceIoError},            // network unavailable
      {389, Op::kRead, false, kDeviceIoError},            // unsuccessful
      {393, Op::kRead, false, kDeviceIoError},            // request aborted
      {394, Op::kRead, false, kDeviceIoError},            // a property is corrupt
      {398, Op::kRead, false, kDeviceIoError},            // request cancelled
      {404, Op::kRead, false, kDeviceIoError},            // the provider terminated
      {426, Op::kRead, false, kDeviceIoError},            // request timed out
      // Names the system cannot take.
      {ERROR_FILENAME_EXCED_RANGE, Op::kOpenForReading, false, kBadFileName},
      {ERROR_FILENAME_EXCED_RANGE, Op::kCreate, false, kBadFileName},
      {ERROR_INVALID_NAME, Op::kOpenForAppending, false, kBadFileName},
      {ERROR_INVALID_NAME, Op::kDelete, false, kBadFileName},
      {ERROR_OUTOFMEMORY, Op::kCreate, false, kOutOfMemory},
      {ERROR_SEM_TIMEOUT, Op::kRead, true, kDeviceTimeout},
      {ERROR_SEM_TIMEOUT, Op::kRead, false, kDeviceIoError},
      // What the table does not know is the operation's general refusal.
      {ERROR_INVALID_PARAMETER, Op::kOpenForReading, false, kFileNotFound},
      {ERROR_INVALID_PARAMETER, Op::kWrite, false, kPathFileAccessError},
      // A device that fails to move bytes is a device error.
      {ERROR_DISK_FULL, Op::kWrite, true, kDeviceIoError},
  };
  for (const Case& c : cases) {
    host::SystemError refusal = host::SystemError::Win32(c.system_error);
    EXPECT_EQ(ErrorForSystemError(c.operation, refusal, c.treated_as_device), c.error)
        << "system error " << c.system_error << ", operation " << static_cast<int>(c.operation);
  }
}

TEST(Win32Errors, ANameTakenIsToBeLookedAtAgain) {
  EXPECT_EQ(host::ClassifyError(host::SystemError::Win32(ERROR_FILE_EXISTS)), host::ErrorKind::kExists);
  EXPECT_EQ(host::ClassifyError(host::SystemError::Win32(ERROR_ALREADY_EXISTS)), host::ErrorKind::kExists);
}

}  // namespace
}  // namespace varno1
