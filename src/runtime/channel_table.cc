/*
 * Opens files and devices under channel numbers, closes them, and deletes files by name. An open
 * checks the number, interprets the name, has the host open the path, looks at what kind of file
 * the descriptor leads to, and adds a record to `open_`. Readers, writers and closing all find
 * their channel through that shared collection. A device word branches off early and adds its
 * record on its own path. Raising an error does not come back, so a descriptor that no record owns
 * yet is given up before the error is raised.
 */
#include "runtime/channel_table.h"

#include <memory>
#include <utility>

#include "host/device_names.h"
#include "runtime/append_position.h"
#include "runtime/errors.h"
#include "runtime/file_deletion.h"
#include "runtime/output_file_opener.h"

namespace varno1 {

ChannelTable::ChannelTable(host::Host& host, RunEnd& end, TextStorage& storage)
    : host_(host), end_(end), storage_(storage), names_(host, end), open_(host, end) {}

void ChannelTable::OpenForReading(std::string_view name, int channel) {
  std::optional<DiskName> disk = InterpretNameToOpen(name, channel, ChannelMode::kReading);
  // Nothing here means a device word: the device is already open on the channel, and no path is
  // left to resolve.
  if (!disk) return;
  HostPath path = ResolveOnHost(host_, disk->root, disk->parts);
  open_.RaiseLookupFailure(path, FileOperation::kOpenForReading);
  host::SysResult opened = host_.OpenFile(path.path, host::Access::kRead);
  open_.ActOnInterruption(opened);
  // The kind of file is not known before the open succeeds, so the failure is numbered as a disk
  // file's (the `false`).
  if (!opened.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kOpenForReading, opened.error, false));
  AddOpenedFile(channel, ChannelMode::kReading, static_cast<int>(opened.value), FileOperation::kOpenForReading,
                disk->full_path);
}

void ChannelTable::OpenForAppending(std::string_view name, int channel) {
  // The mode matters here only for a device word, and a device is written, not appended to.
  std::optional<DiskName> disk = InterpretNameToOpen(name, channel, ChannelMode::kWriting);
  if (!disk) return;
  // The output file can never be the open input file.
  if (open_.FindDiskFile(disk->full_path, nullptr) != nullptr) end_.RaiseError(kFileAlreadyOpen);
  HostPath path = ResolveOnHost(host_, disk->root, disk->parts);
  open_.RaiseLookupFailure(path, FileOperation::kOpenForAppending);
  int handle = OutputFileOpener(open_).Open(path.path);
  AddOpenedFile(channel, ChannelMode::kAppending, handle, FileOperation::kOpenForAppending, disk->full_path);
}

ChannelReader ChannelTable::Reader(int channel) {
  // The mode is not checked here: the reader refuses a writing channel itself, with an error that
  // depends on the call, and its Length() accepts one.
  return ChannelReader(open_, storage_, open_.FindOpen(channel));
}

ChannelWriter ChannelTable::Writer(int channel) {
  ChannelRecord& record = open_.FindOpen(channel);
  if (!record.writing()) end_.RaiseError(kBadFileMode);
  return ChannelWriter(open_, record);
}

// What waits is written first. The channel is closed before a failure of either is raised,
// so that the end of the run goes on with the channels that are left.
void ChannelTable::CloseChannel(int channel) {
  ChannelRecord* record = open_.Find(channel);
  if (record == nullptr) return;
  if (record->writing()) ChannelWriter(open_, *record).WriteOutToClose();
  // Copied out first, because the record must not be used once it has been removed.
  int handle = record->handle;
  bool treated_as_device = record->treated_as_device;
  open_.Remove(*record);
  if (handle < 0) return;
  host::SysResult closed = host_.CloseFile(handle);
  if (!closed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kClose, closed.error, treated_as_device));
}

// The loop ends because CloseChannel removes the record before it returns. Channels opened as 3,
// then 1, are closed as 3, then 1.
void ChannelTable::CloseAll() {
  while (ChannelRecord* first = open_.First()) CloseChannel(first->number);
}

void ChannelTable::DeleteFiles(std::string_view name) { FileDeletion(open_, names_).Delete(name, nullptr); }

void ChannelTable::DeleteFiles(std::string_view name, const FileIdentity& only) {
  FileDeletion(open_, names_).Delete(name, &only);
}

// The identity was taken through the descriptor at the open, so renaming the file later does not
// change the answer.
std::optional<FileIdentity> ChannelTable::IdentityOf(int channel) const {
  const ChannelRecord* record = open_.Find(channel);
  if (record == nullptr || !record->disk_file()) return std::nullopt;
  return record->identity;
}

std::optional<FileIdentity> ChannelTable::FifoNamed(std::string_view name) {
  std::optional<InterpretedName> interpreted = names_.Look(name, NameUse::kOpening);
  if (!interpreted || interpreted->device != Device::kNone) return std::nullopt;
  HostPath path = ResolveOnHost(host_, interpreted->disk.root, interpreted->disk.parts);
  host::FileInfo info;
  // The path's own verdicts are tested before the host is asked for a status. The pair returned is
  // built from the same two fields as in AddOpenedFile, so the two can be compared.
  if (path.directory_missing || path.refused() || !host_.Status(path.path, info).ok() || !info.is_fifo) {
    return std::nullopt;
  }
  return FileIdentity{info.device, info.inode};
}

bool ChannelTable::IsStream(int channel) const {
  const ChannelRecord* record = open_.Find(channel);
  return record != nullptr && record->stream;
}

std::optional<DiskName> ChannelTable::InterpretNameToOpen(std::string_view name, int channel, ChannelMode mode) {
  // Comes before any name is interpreted or device opened, so a bad or busy number leaves nothing
  // to undo.
  CheckNewChannel(name, channel);
  InterpretedName interpreted = names_.Interpret(name, NameUse::kOpening);
  if (interpreted.device == Device::kNone) return std::move(interpreted.disk);
  OpenDevice(interpreted, channel, mode);
  return std::nullopt;
}

void ChannelTable::CheckNewChannel(std::string_view name, int channel) {
  // Channel 0, channel 256 and an empty name all give the same error, and they give it before the
  // number is looked up among the open channels.
  if (channel < 1 || channel > kMaxChannelNumber || name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  if (open_.Find(channel) != nullptr) end_.RaiseError(kFileAlreadyOpen);
}

// The device table: what each device word gives when the tool names it.
void ChannelTable::OpenDevice(const InterpretedName& name, int channel, ChannelMode mode) {
  switch (name.device) {
    case Device::kKeyboard:
      if (mode != ChannelMode::kReading) end_.RaiseError(kBadFileMode);
      // With the handle -1 the reader's first refill finds the data ended, so end of file is true
      // at once and no system read is made.
      AddRecord(channel, mode, -1, Device::kKeyboard, true);
      return;
    case Device::kCom1:
    case Device::kCom2: {
      auto access = mode == ChannelMode::kReading ? host::Access::kRead : host::Access::kReadWrite;
      host::SysResult opened = host_.OpenFile(host::SerialPortPath(name.device == Device::kCom1 ? 1 : 2), access);
      if (!opened.ok()) end_.RaiseError(kDeviceUnavailable);
      int handle = static_cast<int>(opened.value);
      if (!host_.ConfigureSerial(handle, name.options).ok()) {
        // No record holds this descriptor yet, so closing the channels at the end of the run would
        // not reach it.
        open_.CloseGivenUp(handle);
        end_.RaiseError(kDeviceUnavailable);
      }
      // `stream` keeps its default of false, so a serial port moves one byte per call.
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
void ChannelTable::AddOpenedFile(int channel, ChannelMode mode, int handle, FileOperation operation,
                                 const ByteString& full_path) {
  host::FileInfo info;
  // Asked of the descriptor, not the path: the answer is about the file really opened, even if the
  // name has since come to lead elsewhere.
  host::SysResult status = host_.StatusOf(handle, info);
  if (!status.ok()) {
    open_.CloseGivenUp(handle);
    end_.RaiseError(ErrorForSystemError(operation, status.error, false));
  }
  // A host may let a directory be opened for reading, so a successful open does not rule one out.
  if (info.type == host::FileType::kDirectory) {
    open_.CloseGivenUp(handle);
    end_.RaiseError(kPathFileAccessError);
  }
  FileIdentity identity{info.device, info.inode};
  bool treated_as_device = info.type != host::FileType::kRegular;
  if (!treated_as_device && mode != ChannelMode::kReading) {
    // Done before AddRecord, while `open_` does not yet list this file under the new channel.
    OutputFileOpener(open_).Claim(handle, full_path, identity);
  }
  // Must precede AddRecord, which stores the mode. A FIFO opened for appending becomes a plain
  // writing channel, and the append positioning below is skipped for it.
  if (treated_as_device && mode == ChannelMode::kAppending) mode = ChannelMode::kWriting;
  ChannelRecord& record = AddRecord(channel, mode, handle, Device::kNone, treated_as_device, info.stream);
  record.full_path = full_path;
  record.identity = identity;
  record.zero_size_at_open = !treated_as_device && info.size == 0;
  // Comes last, when the record is complete and owns the descriptor.
  if (record.mode == ChannelMode::kAppending) PlaceAppendPosition(open_, record);
}

// The descriptor is the channel's from here on; it is closed when there is no memory for the
// channel.
ChannelRecord& ChannelTable::AddRecord(int channel, ChannelMode mode, int handle, Device device,
                                       bool treated_as_device, bool stream) {
  // Disk files are written in the host's block for them, which may be larger than a read's.
  const size_t block = !treated_as_device && mode != ChannelMode::kReading
                           ? host_.DiskWriteBlock(kChannelBlockSize)
                           : kChannelBlockSize;
  std::unique_ptr<ChannelRecord> record = ChannelRecord::Make(treated_as_device, stream, block);
  if (record == nullptr) {
    // The keyboard comes with -1 and has nothing to close.
    if (handle >= 0) open_.CloseGivenUp(handle);
    end_.RaiseError(kOutOfMemory);
  }
  record->number = channel;
  record->mode = mode;
  record->handle = handle;
  record->device = device;
  return open_.Add(std::move(record));
}

}  // namespace varno1
