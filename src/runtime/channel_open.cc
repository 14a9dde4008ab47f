// Opening a channel on a name, for reading or for appending, and what an open channel holds.
#include "runtime/channels.h"

#include <utility>

#include "host/device_names.h"
#include "runtime/errors.h"

namespace varno1 {

std::optional<DiskName> Channels::InterpretNameToOpen(std::string_view name, int channel, ChannelMode mode) {
  CheckNewChannel(name, channel);
  InterpretedName interpreted = names_.Interpret(name, NameUse::kOpening);
  if (interpreted.device == Device::kNone) return std::move(interpreted.disk);
  OpenDevice(interpreted, channel, mode);
  return std::nullopt;
}

void Channels::OpenForReading(std::string_view name, int channel) {
  std::optional<DiskName> disk = InterpretNameToOpen(name, channel, ChannelMode::kReading);
  if (!disk) return;
  HostPath path = ResolveOnHost(host_, disk->root, disk->parts);
  RaiseLookupFailure(path, FileOperation::kOpenForReading);
  host::SysResult opened = host_.OpenFile(path.path, host::Access::kRead);
  ActOnInterruption(opened);
  if (!opened.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kOpenForReading, opened.error, false));
  AddOpenedFile(channel, ChannelMode::kReading, static_cast<int>(opened.value), FileOperation::kOpenForReading,
                disk->full_path);
}

void Channels::OpenForAppending(std::string_view name, int channel) {
  std::optional<DiskName> disk = InterpretNameToOpen(name, channel, ChannelMode::kWriting);
  if (!disk) return;
  // The output file can never be the open input file.
  if (records_.FindDiskFile(disk->full_path, nullptr) != nullptr) end_.RaiseError(kFileAlreadyOpen);
  HostPath path = ResolveOnHost(host_, disk->root, disk->parts);
  RaiseLookupFailure(path, FileOperation::kOpenForAppending);
  int handle = OpenOutputFile(path.path);
  AddOpenedFile(channel, ChannelMode::kAppending, handle, FileOperation::kOpenForAppending, disk->full_path);
}

void Channels::RaiseLookupFailure(const HostPath& path, FileOperation operation) {
  if (path.refused()) end_.RaiseError(ErrorForSystemError(operation, path.refusal, false));
  if (path.directory_missing) end_.RaiseError(ErrorForRefusal(operation, host::ErrorKind::kPathNotFound, false));
}

// The device table: what each device word gives when the tool names it.
void Channels::OpenDevice(const InterpretedName& name, int channel, ChannelMode mode) {
  switch (name.device) {
    case Device::kKeyboard:
      if (mode != ChannelMode::kReading) end_.RaiseError(kBadFileMode);
      AddRecord(channel, mode, -1, Device::kKeyboard, true);
      return;
    case Device::kCom1:
    case Device::kCom2: {
      auto access = mode == ChannelMode::kReading ? host::Access::kRead : host::Access::kReadWrite;
      host::SysResult opened = host_.OpenFile(host::SerialPortPath(name.device == Device::kCom1 ? 1 : 2), access);
      if (!opened.ok()) end_.RaiseError(kDeviceUnavailable);
      int handle = static_cast<int>(opened.value);
      if (!host_.ConfigureSerial(handle, name.options).ok()) {
        CloseGivenUp(handle);
        end_.RaiseError(kDeviceUnavailable);
      }
      AddRecord(channel, mode, handle, name.device, true);
      return;
    }
    case Device::kPipe:
      end_.RaiseError(kDeviceUnavailable);
    default:  // the screen, the console and the printers cannot be opened as files
      end_.RaiseError(kBadFileMode);
  }
}

// A descriptor the system opened by name: a disk file, or whatever else is not a regular file
// (a character device, a FIFO), which is treated as a device.
void Channels::AddOpenedFile(int channel, ChannelMode mode, int handle, FileOperation operation,
                             const ByteString& full_path) {
  host::FileInfo info;
  host::SysResult status = host_.StatusOf(handle, info);
  if (!status.ok()) {
    CloseGivenUp(handle);
    end_.RaiseError(ErrorForSystemError(operation, status.error, false));
  }
  if (info.type == host::FileType::kDirectory) {
    CloseGivenUp(handle);
    end_.RaiseError(kPathFileAccessError);
  }
  FileIdentity identity{info.device, info.inode};
  bool treated_as_device = info.type != host::FileType::kRegular;
  if (!treated_as_device && mode != ChannelMode::kReading) ClaimOutputFile(handle, full_path, identity);
  if (treated_as_device && mode == ChannelMode::kAppending) mode = ChannelMode::kWriting;
  ChannelRecord& record = AddRecord(channel, mode, handle, Device::kNone, treated_as_device, info.stream);
  record.full_path = full_path;
  record.identity = identity;
  record.zero_size_at_open = !treated_as_device && info.size == 0;
  if (record.mode == ChannelMode::kAppending) PlaceAppendPosition(record);
}

// The output may be neither the open input nor the file standard output writes to (the
// screen's text would land on the context lines), and no other writer may hold it; while the
// channel is open it holds the file against every writer that locks. When any of these ends the
// run nothing has been read or written, and the file is as it was.
void Channels::ClaimOutputFile(int handle, const ByteString& full_path, const FileIdentity& identity) {
  if (IsStandardOutputFile(identity) || records_.FindDiskFile(full_path, &identity) != nullptr) {
    CloseGivenUp(handle);
    end_.RaiseError(kFileAlreadyOpen);
  }
  host::SysResult locked = host_.LockFile(handle);
  if (!locked.ok()) {
    CloseGivenUp(handle);
    end_.RaiseError(ErrorForSystemError(FileOperation::kLock, locked.error, false));
  }
}

bool Channels::IsStandardOutputFile(const FileIdentity& identity) {
  host::FileInfo standard_output;
  return host_.StandardOutputStatus(standard_output).ok() &&
         FileIdentity{standard_output.device, standard_output.inode} == identity;
}

std::optional<FileIdentity> Channels::FifoNamed(std::string_view name) {
  std::optional<InterpretedName> interpreted = names_.Look(name, NameUse::kOpening);
  if (!interpreted || interpreted->device != Device::kNone) return std::nullopt;
  HostPath path = ResolveOnHost(host_, interpreted->disk.root, interpreted->disk.parts);
  host::FileInfo info;
  if (path.directory_missing || path.refused() || !host_.Status(path.path, info).ok() || !info.is_fifo) {
    return std::nullopt;
  }
  return FileIdentity{info.device, info.inode};
}

std::optional<FileIdentity> Channels::IdentityOf(int channel) const {
  const ChannelRecord* record = records_.Find(channel);
  if (record == nullptr || !record->disk_file()) return std::nullopt;
  return record->identity;
}

bool Channels::IsStream(int channel) const {
  const ChannelRecord* record = records_.Find(channel);
  return record != nullptr && record->stream;
}

}  // namespace varno1
