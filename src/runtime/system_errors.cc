#include "runtime/system_errors.h"

#include <iterator>

#include "host/error_kinds.h"
#include "runtime/critical_condition.h"
#include "runtime/errors.h"

namespace varno1 {
namespace {

using host::ErrorKind;

constexpr int kOperations = static_cast<int>(FileOperation::kLock) + 1;
// A new operation needs its column in every row below (a missing one would be zero).
static_assert(kOperations == 9, "the table's columns are the operations in their order");

// A row of the table: the error for a kind of refusal, by operation: open for reading, open
// for appending, create, read, write, position, close, delete, lock.
struct ErrorRow {
  ErrorKind kind;
  int by_operation[kOperations];
};

// Found by their kind; the last row stands for every kind without a row of its own.
constexpr ErrorRow kErrorTable[] = {
    {ErrorKind::kNotFound, {53, 53, 53, 75, 75, 75, 75, 53, 75}},
    {ErrorKind::kPathNotFound, {76, 76, 76, 75, 75, 75, 75, 53, 75}},
    {ErrorKind::kAccessDenied, {75, 75, 75, 75, 75, 75, 75, 75, 75}},
    {ErrorKind::kSharing, {70, 70, 70, 70, 70, 70, 70, 70, 70}},
    {ErrorKind::kNoHandle, {53, 75, 75, 75, 75, 75, 75, 53, 75}},
    {ErrorKind::kNoMemory, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {ErrorKind::kNoRoom, {75, 75, 67, 75, 61, 75, 75, 53, 75}},
    {ErrorKind::kExists, {53, 75, 75, 75, 75, 75, 75, 53, 75}},
    {ErrorKind::kBadName, {64, 64, 64, 64, 64, 64, 64, 64, 64}},
    {ErrorKind::kOther, {53, 75, 75, 75, 75, 75, 75, 53, 75}},
};

const ErrorRow& RowFor(ErrorKind kind) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.kind == kind) return row;
  }
  return kErrorTable[std::size(kErrorTable) - 1];
}

bool IsTransfer(FileOperation operation) {
  return operation == FileOperation::kRead || operation == FileOperation::kWrite ||
         operation == FileOperation::kClose;
}

}  // namespace

int ErrorForRefusal(FileOperation operation, host::ErrorKind kind, bool treated_as_device) {
  int error = RowFor(kind).by_operation[static_cast<int>(operation)];
  // A device that fails to move bytes is a device error, whatever it says.
  if (treated_as_device && IsTransfer(operation) && error != kOutOfMemory) return kDeviceIoError;
  return error;
}

int ErrorForSystemError(FileOperation operation, host::SystemError system_error, bool treated_as_device) {
  if (auto critical = CriticalConditionError(system_error, treated_as_device)) return *critical;
  return ErrorForRefusal(operation, host::ClassifyError(system_error), treated_as_device);
}

}  // namespace varno1
