/*
 * Keeps the channel records in order of opening, finds them by scanning, and turns failed calls
 * into the error that ends the run. Each record sits behind its own pointer, so a reference to it
 * survives adding or removing others, until that record itself is removed. Remove does not close
 * the descriptor; RaiseClosing does both before it raises.
 */
#include "runtime/open_channels.h"

#include <algorithm>
#include <utility>

#include "runtime/critical_condition.h"
#include "runtime/errors.h"

namespace varno1 {

OpenChannels::OpenChannels(host::Host& host, RunEnd& end) : host_(host), end_(end) {
  records_.reserve(kMaxChannelNumber);
}

OpenChannels::~OpenChannels() {
  for (const auto& record : records_) {
    if (record->handle >= 0) CloseGivenUp(record->handle);
  }
}

ChannelRecord* OpenChannels::Find(int number) const {
  auto found = std::find_if(records_.begin(), records_.end(),
                            [number](const auto& record) { return record->number == number; });
  return found == records_.end() ? nullptr : found->get();
}

ChannelRecord& OpenChannels::FindOpen(int number) const {
  ChannelRecord* record = Find(number);
  if (record == nullptr) end_.RaiseError(kBadFileNameOrNumber);
  return *record;
}

ChannelRecord* OpenChannels::FindDiskFile(const ByteString& full_path, const FileIdentity* identity) const {
  auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& record) {
    // The identity finds a file already open under another path, such as a second link to it.
    return record->disk_file() &&
           (record->full_path == full_path || (identity != nullptr && record->identity == *identity));
  });
  return found == records_.end() ? nullptr : found->get();
}

ChannelRecord& OpenChannels::Add(std::unique_ptr<ChannelRecord> record) {
  records_.push_back(std::move(record));
  return *records_.back();
}

void OpenChannels::Remove(const ChannelRecord& record) {
  std::erase_if(records_, [&record](const auto& held) { return held.get() == &record; });
}

void OpenChannels::RaiseClosing(ChannelRecord& record, int error) {
  // Closed before Remove, which frees the record that holds the handle; a negative handle means
  // there is nothing to close.
  if (record.handle >= 0) CloseGivenUp(record.handle);
  Remove(record);
  end_.RaiseError(error);
}

void OpenChannels::RaiseSystemError(ChannelRecord& record, FileOperation operation,
                                    host::SystemError system_error) {
  // Both values are worked out while the record still exists, since RaiseClosing frees it. In the
  // other cases the record stays in the table when the error is raised.
  int error = ErrorForSystemError(operation, system_error, record.treated_as_device);
  bool critical = CriticalConditionError(system_error, record.treated_as_device).has_value();
  if (critical && operation == FileOperation::kPosition) RaiseClosing(record, error);
  end_.RaiseError(error);
}

void OpenChannels::RaiseLookupFailure(const HostPath& path, FileOperation operation) {
  // Returns normally when the lookup neither was refused nor missed a directory.
  if (path.refused()) end_.RaiseError(ErrorForSystemError(operation, path.refusal, false));
  if (path.directory_missing) end_.RaiseError(ErrorForRefusal(operation, host::ErrorKind::kPathNotFound, false));
}

void OpenChannels::ActOnInterruption(const host::SysResult& result) {
  if (result.interrupted()) end_.ActOnStopRequest();
}

void OpenChannels::CloseGivenUp(int handle) {
  host::SysResult ignored = host_.CloseFile(handle);
  (void)ignored;
}

}  // namespace varno1
