// What the system says, as the tool's error numbers: one table for every file operation.
//
// A refusal is first offered to the critical-condition handler; otherwise its kind (not found,
// access denied, ...) and the operation that met it choose the number.
#pragma once

#include "host/host.h"

namespace varno1 {

enum class FileOperation {
  kOpenForReading,
  kOpenForAppending,
  kCreate,
  kRead,
  kWrite,
  kPosition,
  kClose,
  kDelete,
  kLock,  // the output file held against other writers
};

enum class RefusalKind {
  kNotFound,         // the last part of the name is not there
  kPathNotFound,     // a directory on the path is not there
  kAccessDenied,     // including a read-only file and a directory
  kSharing,          // a sharing or lock violation
  kNoHandle,         // no free handle
  kNoMemory,         // no room for a record
  kNoRoom,           // the disk or the directory is full
  kExists,           // a name to be made is taken
  kBadName,          // a name the system cannot take
  kOther,
};

RefusalKind ClassifyRefusal(host::SystemError system_error);

// The error number for a refusal of `operation` with this kind, on a disk file or a
// character device.
int ErrorForRefusal(FileOperation operation, RefusalKind kind, bool character_device);

// Both steps at once, the critical conditions first.
int ErrorForSystemError(FileOperation operation, host::SystemError system_error, bool character_device);

}  // namespace varno1
