// What a refusal by the system means, whatever the system's own numbering.
//
// Each host has its one table from its error numbers (errno on POSIX, GetLastError on
// Windows) to these kinds; the runtime turns a kind, with the operation that met it, into the
// tool's numbered error.
#pragma once

#include "host/host.h"

namespace varno1::host {

enum class ErrorKind {
  kNotFound,        // the last part of the name is not there
  kPathNotFound,    // a directory on the path is not there
  kAccessDenied,    // including a directory where a file was wanted
  kSharing,         // a sharing or lock violation
  kNoHandle,        // no free handle
  kNoMemory,
  kNoRoom,          // the disk or the directory is full, or the file may grow no further
  kExists,          // a name to be made is taken
  kBadName,         // the system cannot take the name (too long, a byte it refuses)
  // Critical conditions: the hardware, not the request, is at fault.
  kWriteProtected,
  kUnknownUnit,
  kNotReady,        // no medium in the drive
  kUnknownMedium,
  kTimedOut,        // a device that does not answer
  kHardware,        // every other fault of a device or its medium
  kOther,
};

// The kind of a refusal of this host's system; kOther for one of another system's numbering.
[[nodiscard]] ErrorKind ClassifyError(SystemError error);

}  // namespace varno1::host
