#include "runtime/system_errors.h"

#include "host/error_kinds.h"
#include "runtime/critical_condition.h"
#include "runtime/errors.h"

namespace varno1 {
namespace {

constexpr int kOperations = 9;

// Rows by refusal kind, columns by operation: open for reading, open for appending, create,
// read, write, position, close, delete, lock.
constexpr int kErrorTable[][kOperations] = {
    /* not found      */ {53, 53, 53, 75, 75, 75, 75, 53, 75},
    /* path not found */ {76, 76, 76, 75, 75, 75, 75, 53, 75},
    /* access denied  */ {75, 75, 75, 75, 75, 75, 75, 75, 75},
    /* sharing        */ {70, 70, 70, 70, 70, 70, 70, 70, 70},
    /* no handle      */ {53, 75, 75, 75, 75, 75, 75, 53, 75},
    /* no memory      */ {7, 7, 7, 7, 7, 7, 7, 7, 7},
    /* no room        */ {75, 75, 67, 75, 61, 75, 75, 53, 75},
    /* exists         */ {53, 75, 75, 75, 75, 75, 75, 53, 75},
    /* bad name       */ {64, 64, 64, 64, 64, 64, 64, 64, 64},
    /* other          */ {53, 75, 75, 75, 75, 75, 75, 53, 75},
};

bool IsTransfer(FileOperation operation) {
  return operation == FileOperation::kRead || operation == FileOperation::kWrite ||
         operation == FileOperation::kClose;
}

}  // namespace

RefusalKind ClassifyRefusal(host::SystemError system_error) {
  switch (host::ClassifyError(system_error)) {
    case host::ErrorKind::kNotFound:
      return RefusalKind::kNotFound;
    case host::ErrorKind::kPathNotFound:
      return RefusalKind::kPathNotFound;
    case host::ErrorKind::kAccessDenied:
      return RefusalKind::kAccessDenied;
    case host::ErrorKind::kSharing:
      return RefusalKind::kSharing;
    case host::ErrorKind::kNoHandle:
      return RefusalKind::kNoHandle;
    case host::ErrorKind::kNoMemory:
      return RefusalKind::kNoMemory;
    case host::ErrorKind::kNoRoom:
      return RefusalKind::kNoRoom;
    case host::ErrorKind::kExists:
      return RefusalKind::kExists;
    case host::ErrorKind::kBadName:
      return RefusalKind::kBadName;
    default:
      return RefusalKind::kOther;
  }
}

int ErrorForRefusal(FileOperation operation, RefusalKind kind, bool character_device) {
  int error = kErrorTable[static_cast<int>(kind)][static_cast<int>(operation)];
  // A device that fails to move bytes is a device error, whatever it says.
  if (character_device && IsTransfer(operation) && error != kOutOfMemory) return kDeviceIoError;
  return error;
}

int ErrorForSystemError(FileOperation operation, host::SystemError system_error, bool character_device) {
  if (auto critical = CriticalConditionError(system_error, character_device)) return *critical;
  return ErrorForRefusal(operation, ClassifyRefusal(system_error), character_device);
}

}  // namespace varno1
