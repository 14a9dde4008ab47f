// What Windows says, as the tool's error numbers: the one table from GetLastError.
#include <gtest/gtest.h>

#include "host/win32_api.h"
#include "runtime/errors.h"
#include "runtime/system_errors.h"

namespace varno1 {
namespace {

using Op = FileOperation;

// The expected number depends on the error, the operation and the kind of file together, so one
// system error may stand in several rows. ERROR_TOO_MANY_OPEN_FILES, for example, is kFileNotFound
// when opening for reading but kPathFileAccessError when opening for appending.
TEST(Win32Errors, MapAsTheirKindsForEachOperation) {
  struct Case {
    DWORD system_error;
    Op operation;
    // Decides between rows that are otherwise alike: ERROR_DISK_FULL on kWrite gives kDiskFull
    // when this is false and kDeviceIoError when it is true.
    bool character_device;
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
      {ERROR_SEM_TIMEOUT, Op::kRead, true, kDeviceTimeout},
      // A device that fails to move bytes is a device error.
      {ERROR_DISK_FULL, Op::kWrite, true, kDeviceIoError},
  };
  for (const Case& c : cases) {
    // A failed row does not stop the loop, so the message has to identify it. The two
    // ERROR_DISK_FULL rows for kWrite print the same text and differ only in the expected value.
    EXPECT_EQ(ErrorForSystemError(c.operation, static_cast<int>(c.system_error), c.character_device), c.error)
        << "system error " << c.system_error << ", operation " << static_cast<int>(c.operation);
  }
}

// Windows has two codes for a name already in use: CreateFile with CREATE_NEW reports
// ERROR_FILE_EXISTS, CreateDirectory ERROR_ALREADY_EXISTS. Both must give the same kind, so that
// code testing for kExists need not know which call failed.
TEST(Win32Errors, ANameTakenIsToBeLookedAtAgain) {
  EXPECT_EQ(ClassifyRefusal(ERROR_FILE_EXISTS), RefusalKind::kExists);
  EXPECT_EQ(ClassifyRefusal(ERROR_ALREADY_EXISTS), RefusalKind::kExists);
}

}  // namespace
}  // namespace varno1
