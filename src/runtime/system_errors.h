// What the system says, as the tool's error numbers: one table for every file operation.
//
// A refusal is first offered to the critical-condition handler; otherwise its kind (not found,
// access denied, ...) and the operation that met it choose the number.
#pragma once

#include "host/error_kinds.h"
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

// The error number for a refusal of `operation` of this kind, not a critical condition, on a
// disk file or a device.
[[nodiscard]] int ErrorForRefusal(FileOperation operation, host::ErrorKind kind,
                                  bool treated_as_device);

// The error number for a refusal of `operation` by the system, on a disk file or a character
// device: a critical condition's, or the one its kind (`host::ClassifyError`) and the
// operation choose.
[[nodiscard]] int ErrorForSystemError(FileOperation operation, host::SystemError system_error,
                                      bool treated_as_device);

}  // namespace varno1
