// The channels' records: adding and finding them, the failures that close a channel, and
// closing.
#include "runtime/channels.h"

#include "runtime/critical_condition.h"
#include "runtime/errors.h"

namespace varno1 {

Channels::Channels(host::Host& host, RunEnd& end, TextStorage& storage)
    : host_(host), end_(end), storage_(storage), names_(host, end) {}

// Only reached when the run did not end through the common end (tests): nothing is written.
Channels::~Channels() {
  for (const auto& record : records_) {
    if (record->handle >= 0) CloseGivenUp(record->handle);
  }
}

ChannelRecord& Channels::FindOpen(int channel) {
  ChannelRecord* record = records_.Find(channel);
  if (record == nullptr) end_.RaiseError(kBadFileNameOrNumber);
  return *record;
}

void Channels::CheckNewChannel(std::string_view name, int channel) {
  if (channel < 1 || channel > kMaxChannelNumber || name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  if (records_.Find(channel) != nullptr) end_.RaiseError(kFileAlreadyOpen);
}

// The descriptor is the channel's from here on; it is closed when there is no memory for the
// channel.
ChannelRecord& Channels::AddRecord(int channel, ChannelMode mode, int handle, Device device,
                                   bool treated_as_device, bool stream) {
  // Disk files are written in the host's block for them, which may be larger than a read's.
  const size_t block = !treated_as_device && mode != ChannelMode::kReading
                           ? host_.DiskWriteBlock(kChannelBlockSize)
                           : kChannelBlockSize;
  std::unique_ptr<ChannelRecord> record = ChannelRecord::Make(treated_as_device, stream, block);
  if (record == nullptr) {
    if (handle >= 0) CloseGivenUp(handle);
    end_.RaiseError(kOutOfMemory);
  }
  record->number = channel;
  record->mode = mode;
  record->handle = handle;
  record->device = device;
  return records_.Add(std::move(record));
}

// A failure while the channel's file is being opened, positioned or closed: the channel counts
// as closed when the error is raised.
void Channels::RaiseClosing(ChannelRecord& record, int error) {
  if (record.handle >= 0) CloseGivenUp(record.handle);
  records_.Remove(record);
  end_.RaiseError(error);
}

void Channels::RaiseSystemError(ChannelRecord& record, FileOperation operation,
                                host::SystemError system_error) {
  int error = ErrorForSystemError(operation, system_error, record.treated_as_device);
  bool critical = CriticalConditionError(system_error, record.treated_as_device).has_value();
  if (critical && operation == FileOperation::kPosition) RaiseClosing(record, error);
  end_.RaiseError(error);
}

void Channels::CloseGivenUp(int handle) {
  host::SysResult ignored = host_.CloseFile(handle);
  (void)ignored;
}

void Channels::ActOnInterruption(const host::SysResult& result) {
  if (result.interrupted()) end_.ActOnStopRequest();
}

// What waits is written first. The channel is closed before a failure of either is raised,
// so that the end of the run goes on with the channels that are left.
void Channels::CloseChannel(int channel) {
  ChannelRecord* record = records_.Find(channel);
  if (record == nullptr) return;
  if (record->writing()) Flush(*record, true);
  int handle = record->handle;
  bool treated_as_device = record->treated_as_device;
  records_.Remove(*record);
  if (handle < 0) return;
  host::SysResult closed = host_.CloseFile(handle);
  if (!closed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kClose, closed.error, treated_as_device));
}

void Channels::CloseAll() {
  while (ChannelRecord* first = records_.First()) CloseChannel(first->number);
}

}  // namespace varno1
