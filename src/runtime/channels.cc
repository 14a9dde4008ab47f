#include "runtime/channels.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "host/device_names.h"
#include "runtime/critical_condition.h"
#include "runtime/errors.h"
#include "runtime/stream_names.h"

namespace varno1 {
namespace {

// Disk files and streams move through the system in large blocks; what the user sees is the
// same as with small ones. Terminals, serial ports and printers move one byte at a time.
constexpr size_t kDiskBlock = 128 * 1024;
// The system copies to and from a buffer that starts on a cache line several times faster.
constexpr std::align_val_t kBufferAlignment{64};
constexpr size_t kLookBack = 128;  // how far back from the end appending looks for 0x1A
// How often a new output file is looked for again when its name is taken each time it is made.
constexpr int kCreateAttempts = 8;
constexpr size_t kMaxLineLength = 32766;
constexpr uint8_t kEndOfData = 0x1A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

enum class Channels::Mode : uint8_t { kReading, kWriting, kAppending };

struct Channels::Record {
  int number = 0;
  Mode mode = Mode::kReading;
  int handle = -1;                // the host's descriptor; -1 for a device without one
  Device device = Device::kNone;  // kNone: opened through the system by its name
  bool character_device = false;
  bool stream = false;     // a character device that moves data in blocks (a pipe, a FIFO)
  bool at_end = false;     // the data has ended; stays set while the channel is open
  bool mark_held = false;  // the buffer was cut at a 0x1A: no further read is made
  size_t buffer_size = 0;
  size_t count = 0;     // bytes the last read put into the buffer (cut at a 0x1A)
  size_t position = 0;  // reading: the next byte to hand out; writing: bytes waiting
  size_t whole = 0;     // writing: the waiting bytes up to the last line end among them
  bool sized_zero = false;  // a disk file whose size read 0 when it was opened
  struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, kBufferAlignment); }
  };
  std::unique_ptr<uint8_t[], AlignedDelete> buffer;
  ByteString full_path;
  FileIdentity identity;
  Record* next = nullptr;

  bool writing() const { return mode != Mode::kReading; }
};

Channels::Channels(host::Host& host, RunEnd& end, TextStorage& storage)
    : host_(host), end_(end), storage_(storage), names_(host, end) {}

// Only reached when the run did not end through the common end (tests): nothing is written.
Channels::~Channels() {
  while (first_ != nullptr) {
    Record* record = first_;
    first_ = record->next;
    if (record->handle >= 0) host_.CloseFile(record->handle);
    delete record;
  }
}

// --- the list of records -------------------------------------------------------------------

Channels::Record* Channels::Find(int channel) const {
  for (Record* record = first_; record != nullptr; record = record->next) {
    if (record->number == channel) return record;
  }
  return nullptr;
}

Channels::Record* Channels::FindOpen(int channel) {
  Record* record = Find(channel);
  if (record == nullptr) end_.RaiseError(kBadFileNameOrNumber);
  return record;
}

Channels::Record* Channels::FindDiskFile(const ByteString& full_path, const FileIdentity* identity) const {
  for (Record* record = first_; record != nullptr; record = record->next) {
    if (record->device != Device::kNone || record->character_device) continue;
    if (record->full_path == full_path || (identity != nullptr && record->identity == *identity)) return record;
  }
  return nullptr;
}

void Channels::CheckNewChannel(std::string_view name, int channel) {
  if (channel < 1 || channel > 255 || name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  if (Find(channel) != nullptr) end_.RaiseError(kFileAlreadyOpen);
}

Channels::Record* Channels::AddRecord(int channel, Mode mode, int handle, Device device, bool character_device,
                                     bool stream) {
  auto* record = new (std::nothrow) Record;
  size_t size = character_device && !stream ? 1
                : !character_device && mode != Mode::kReading ? host_.DiskWriteBlock(kDiskBlock)
                                                              : kDiskBlock;
  uint8_t* buffer = record != nullptr ? new (kBufferAlignment, std::nothrow) uint8_t[size] : nullptr;
  if (buffer == nullptr) {
    delete record;
    if (handle >= 0) host_.CloseFile(handle);
    end_.RaiseError(kOutOfMemory);
  }
  record->number = channel;
  record->mode = mode;
  record->handle = handle;
  record->device = device;
  record->character_device = character_device;
  record->stream = character_device && stream;
  record->buffer_size = size;
  record->buffer.reset(buffer);
  Record** last = &first_;  // the list keeps the order of opening, which closing follows
  while (*last != nullptr) last = &(*last)->next;
  *last = record;
  return record;
}

// A descriptor the system opened by name: a disk file, or whatever else is not a regular file
// (a character device, a FIFO), which is used as a character device.
void Channels::AddOpenedFile(int channel, Mode mode, int handle, FileOperation operation,
                             const ByteString& full_path) {
  host::FileInfo info;
  host::SysResult status = host_.StatusOf(handle, info);
  if (!status.ok()) {
    host_.CloseFile(handle);
    end_.RaiseError(ErrorForSystemError(operation, status.error, false));
  }
  if (info.type == host::FileType::kDirectory) {
    host_.CloseFile(handle);
    end_.RaiseError(kPathFileAccessError);
  }
  FileIdentity identity{info.device, info.inode};
  bool character_device = info.type != host::FileType::kRegular;
  if (!character_device && mode != Mode::kReading) ClaimOutputFile(handle, full_path, identity);
  if (character_device && mode == Mode::kAppending) mode = Mode::kWriting;
  Record* record = AddRecord(channel, mode, handle, Device::kNone, character_device, info.stream);
  record->full_path = full_path;
  record->identity = identity;
  record->sized_zero = !character_device && info.size == 0;
  if (record->mode == Mode::kAppending) PlaceAppendPosition(record);
}

// The output may be neither the open input nor the file standard output writes to (the
// screen's text would land on the context lines), and no other writer may hold it; while the
// channel is open it holds the file against every writer that locks. When any of these ends the
// run nothing has been read or written, and the file is as it was.
void Channels::ClaimOutputFile(int handle, const ByteString& full_path, const FileIdentity& identity) {
  host::FileInfo standard_output;
  bool is_standard_output = host_.StandardOutputStatus(standard_output).ok() &&
                            FileIdentity{standard_output.device, standard_output.inode} == identity;
  if (is_standard_output || FindDiskFile(full_path, &identity) != nullptr) {
    host_.CloseFile(handle);
    end_.RaiseError(kFileAlreadyOpen);
  }
  host::SysResult locked = host_.LockFile(handle);
  if (!locked.ok()) {
    host_.CloseFile(handle);
    end_.RaiseError(ErrorForSystemError(FileOperation::kLock, locked.error, false));
  }
}

void Channels::FreeRecord(Record* record) {
  for (Record** link = &first_; *link != nullptr; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      break;
    }
  }
  delete record;
}

// A failure while the channel's file is being opened, positioned or closed: the channel counts
// as closed when the error is raised.
void Channels::RaiseClosing(Record* record, int error) {
  if (record->handle >= 0) host_.CloseFile(record->handle);
  FreeRecord(record);
  end_.RaiseError(error);
}

void Channels::RaiseSystemError(Record* record, FileOperation operation, int system_error) {
  int error = ErrorForSystemError(operation, system_error, record->character_device);
  bool critical = CriticalConditionError(system_error, record->character_device).has_value();
  if (critical && operation == FileOperation::kPosition) RaiseClosing(record, error);
  end_.RaiseError(error);
}

// --- opening -------------------------------------------------------------------------------

void Channels::OpenForReading(std::string_view name, int channel) {
  CheckNewChannel(name, channel);
  InterpretedName interpreted = names_.Interpret(name, NameUse::kOpening);
  if (interpreted.device != Device::kNone) {
    OpenDevice(interpreted, channel, Mode::kReading);
    return;
  }
  HostPath path = ResolveOnHost(host_, interpreted.disk.parts);
  if (path.directory_missing) end_.RaiseError(kPathNotFound);
  host::SysResult opened = host_.OpenFile(path.path, host::Access::kRead);
  TakeInterruption(opened);
  if (!opened.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kOpenForReading, opened.error, false));
  AddOpenedFile(channel, Mode::kReading, static_cast<int>(opened.value), FileOperation::kOpenForReading,
                interpreted.disk.full_path);
}

void Channels::OpenForAppending(std::string_view name, int channel) {
  CheckNewChannel(name, channel);
  InterpretedName interpreted = names_.Interpret(name, NameUse::kOpening);
  if (interpreted.device != Device::kNone) {
    OpenDevice(interpreted, channel, Mode::kWriting);
    return;
  }
  // The output file can never be the open input file.
  if (FindDiskFile(interpreted.disk.full_path, nullptr) != nullptr) end_.RaiseError(kFileAlreadyOpen);
  HostPath path = ResolveOnHost(host_, interpreted.disk.parts);
  if (path.directory_missing) end_.RaiseError(kPathNotFound);
  int handle = OpenOutputFile(path.path);
  AddOpenedFile(channel, Mode::kAppending, handle, FileOperation::kOpenForAppending,
                interpreted.disk.full_path);
}

// The device table: what each device word gives when the tool names it.
void Channels::OpenDevice(const InterpretedName& name, int channel, Mode mode) {
  switch (name.device) {
    case Device::kKeyboard:
      if (mode != Mode::kReading) end_.RaiseError(kBadFileMode);
      AddRecord(channel, mode, -1, Device::kKeyboard, true);
      return;
    case Device::kCom1:
    case Device::kCom2: {
      auto access = mode == Mode::kReading ? host::Access::kRead : host::Access::kReadWrite;
      host::SysResult opened = host_.OpenFile(host::SerialPortPath(name.device == Device::kCom1 ? 1 : 2), access);
      if (!opened.ok()) end_.RaiseError(kDeviceUnavailable);
      int handle = static_cast<int>(opened.value);
      if (!host_.ConfigureSerial(handle, name.options).ok()) {
        host_.CloseFile(handle);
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

// A missing output file is made, then opened as any other. When its name is taken by then (it
// appeared since the look), the file that is there is opened instead.
int Channels::OpenOutputFile(const std::string& path) {
  for (int attempt = 1;; ++attempt) {
    if (std::optional<int> handle = OpenExistingOutputFile(path)) return *handle;
    if (CreateEmptyFile(path, attempt < kCreateAttempts)) break;
  }
  host::SysResult opened = host_.OpenFile(path, host::Access::kReadWrite);
  if (!opened.ok()) RaiseAppendingRefusal(path, opened.error);
  return static_cast<int>(opened.value);
}

// Makes the file and closes it again. False when the name is taken by then and it may be looked
// at again.
bool Channels::CreateEmptyFile(const std::string& path, bool may_look_again) {
  host::SysResult created = host_.CreateFile(path);
  if (!created.ok() && may_look_again && ClassifyRefusal(created.error) == RefusalKind::kExists) return false;
  if (!created.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kCreate, created.error, false));
  host::SysResult closed = host_.CloseFile(static_cast<int>(created.value));
  if (!closed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kClose, closed.error, false));
  return true;
}

// The read-only attribute is honoured for every user, so it is tested before the system is
// asked (which would let the superuser write). A device or FIFO is opened for writing only:
// a FIFO is not to be its own reader (that would wait for ever once its buffer is full), so
// without a reader it is unavailable. Nothing when the file is not there.
std::optional<int> Channels::OpenExistingOutputFile(const std::string& path) {
  host::FileInfo info;
  bool exists = host_.Status(path, info).ok();
  if (exists && info.type == host::FileType::kRegular && !info.writable) end_.RaiseError(kPathFileAccessError);
  bool device = exists && info.type == host::FileType::kOther;
  host::SysResult opened = host_.OpenFile(path, device ? host::Access::kWrite : host::Access::kReadWrite);
  TakeInterruption(opened);
  if (opened.ok()) return static_cast<int>(opened.value);
  if (ClassifyRefusal(opened.error) != RefusalKind::kNotFound) RaiseAppendingRefusal(path, opened.error);
  return std::nullopt;
}

// A file that is refused for reading and writing but can be opened for writing only is still
// refused, as access denied.
void Channels::RaiseAppendingRefusal(const std::string& path, int system_error) {
  if (ClassifyRefusal(system_error) == RefusalKind::kAccessDenied) {
    host::SysResult write_only = host_.OpenFile(path, host::Access::kWrite);
    TakeInterruption(write_only);
    if (write_only.ok()) {
      host_.CloseFile(static_cast<int>(write_only.value));
      end_.RaiseError(kPathFileAccessError);
    }
    system_error = write_only.error;
  }
  end_.RaiseError(ErrorForSystemError(FileOperation::kOpenForAppending, system_error, false));
}

// Writing starts at the first 0x1A among the last 128 bytes, or else at the end. Nothing is
// ever cut off: old bytes after the new text stay.
void Channels::PlaceAppendPosition(Record* record) {
  host::SysResult end = host_.SeekFile(record->handle, 0, host::Whence::kEnd);
  if (!end.ok()) RaiseSystemError(record, FileOperation::kPosition, end.error);
  if (end.value == 0) return;
  int64_t start = std::max<int64_t>(0, end.value - static_cast<int64_t>(kLookBack));
  host::SysResult placed = host_.SeekFile(record->handle, start, host::Whence::kStart);
  if (!placed.ok()) RaiseSystemError(record, FileOperation::kPosition, placed.error);
  size_t wanted = static_cast<size_t>(end.value - start);
  size_t got = 0;
  while (got < wanted) {
    host::SysResult read = host_.ReadFile(record->handle, record->buffer.get() + got, wanted - got);
    TakeInterruption(read);
    if (!read.ok()) RaiseSystemError(record, FileOperation::kPosition, read.error);
    if (read.value == 0) break;
    got += static_cast<size_t>(read.value);
  }
  const uint8_t* mark = static_cast<const uint8_t*>(std::memchr(record->buffer.get(), kEndOfData, got));
  int64_t offset = mark != nullptr ? start + (mark - record->buffer.get()) : end.value;
  if (mark == nullptr && got == wanted) return;  // already at the end
  placed = host_.SeekFile(record->handle, offset, host::Whence::kStart);
  if (!placed.ok()) RaiseSystemError(record, FileOperation::kPosition, placed.error);
}

std::optional<FileIdentity> Channels::FifoNamed(std::string_view name) {
  std::optional<InterpretedName> interpreted = names_.Look(name, NameUse::kOpening);
  if (!interpreted || interpreted->device != Device::kNone) return std::nullopt;
  HostPath path = ResolveOnHost(host_, interpreted->disk.parts);
  host::FileInfo info;
  if (path.directory_missing || !host_.Status(path.path, info).ok() || !info.is_fifo) return std::nullopt;
  return FileIdentity{info.device, info.inode};
}

std::optional<FileIdentity> Channels::IdentityOf(int channel) const {
  Record* record = Find(channel);
  if (record == nullptr || record->device != Device::kNone || record->character_device) return std::nullopt;
  return record->identity;
}

bool Channels::IsStream(int channel) const {
  Record* record = Find(channel);
  return record != nullptr && record->stream;
}

// --- length and reading --------------------------------------------------------------------

uint32_t Channels::FileLength(int channel) {
  Record* record = FindOpen(channel);
  if (record->device == Device::kKeyboard) end_.RaiseError(kIllegalFunctionCall);
  if (record->character_device) return 1;
  if (record->writing()) Flush(record, false);
  if (record->sized_zero && !record->writing()) return ProbeLength(record);
  host::SysResult here = host_.SeekFile(record->handle, 0, host::Whence::kCurrent);
  if (!here.ok()) RaiseSystemError(record, FileOperation::kPosition, here.error);
  host::SysResult end = host_.SeekFile(record->handle, 0, host::Whence::kEnd);
  if (!end.ok()) RaiseSystemError(record, FileOperation::kPosition, end.error);
  host::SysResult back = host_.SeekFile(record->handle, here.value, host::Whence::kStart);
  if (!back.ok()) RaiseSystemError(record, FileOperation::kPosition, back.error);
  // A file of 4 GiB or more is not taken for an empty one (the count would wrap to 0).
  return static_cast<uint32_t>(std::min<int64_t>(end.value, std::numeric_limits<uint32_t>::max()));
}

// A file whose size reads 0 may still hold what the system makes as it is read (a /proc file,
// which cannot be positioned at its end): it is empty only when a read finds nothing. A byte
// found stays in the buffer as the text's first, and the text is then read in order.
uint32_t Channels::ProbeLength(Record* record) {
  if (record->count > 0 || record->mark_held) return 1;
  if (record->at_end) return 0;
  host::SysResult read = host_.ReadFile(record->handle, record->buffer.get(), 1);
  if (!read.ok()) RaiseSystemError(record, FileOperation::kRead, read.error);
  record->position = 0;
  record->count = static_cast<size_t>(read.value);
  if (record->count == 0) {
    record->at_end = true;
    return 0;
  }
  if (record->buffer[0] == kEndOfData) {
    record->count = 0;
    record->mark_held = true;
  }
  return 1;
}

// One system read into the buffer. On a disk file the data ends at the first 0x1A, so the
// buffer is cut there and nothing after it is ever read.
bool Channels::Refill(Record* record) {
  if (record->mark_held || record->handle < 0) {
    record->at_end = true;
    return false;
  }
  // A stream may wait for its data: the output that waits for it goes out first.
  if (record->stream) FlushStreams();
  host::SysResult read = host_.ReadFile(record->handle, record->buffer.get(), record->buffer_size);
  TakeInterruption(read);
  if (!read.ok()) RaiseSystemError(record, FileOperation::kRead, read.error);
  record->position = 0;
  record->count = static_cast<size_t>(read.value);
  if (!record->character_device) {
    const void* mark = std::memchr(record->buffer.get(), kEndOfData, record->count);
    if (mark != nullptr) {
      record->count = static_cast<size_t>(static_cast<const uint8_t*>(mark) - record->buffer.get());
      record->mark_held = true;
    }
  }
  if (record->count == 0) record->at_end = true;
  return record->count > 0;
}

// The last byte taken can be put back by stepping the position back: it is still in the buffer.
bool Channels::TakeByte(Record* record, uint8_t& byte) {
  if (record->at_end) return false;
  if (record->position == record->count && !Refill(record)) return false;
  byte = record->buffer[record->position++];
  return true;
}

Channels::Record* Channels::ReadableRecord(int channel, int writing_error) {
  Record* record = FindOpen(channel);
  if (record->writing()) end_.RaiseError(writing_error);
  return record;
}

bool Channels::AtEndOfFile(int channel) {
  Record* record = ReadableRecord(channel, kBadFileMode);
  uint8_t byte = 0;
  if (!TakeByte(record, byte)) return true;
  --record->position;
  return false;
}

std::string_view Channels::ReadBlock(int channel) {
  Record* record = ReadableRecord(channel, kInputPastEndOfFile);
  if (record->at_end) return {};
  if (record->position == record->count && !Refill(record)) return {};
  std::string_view block(reinterpret_cast<const char*>(record->buffer.get()) + record->position,
                         record->count - record->position);
  record->position = record->count;
  return block;
}

std::optional<PositionedReader> Channels::PositionedReading(int channel) {
  Record* record = ReadableRecord(channel, kInputPastEndOfFile);
  bool untouched = record->count == 0 && !record->at_end && !record->mark_held;
  if (record->handle < 0 || record->character_device || !untouched) return std::nullopt;
  host::FileInfo info;
  std::optional<uint64_t> size;
  if (host_.StatusOf(record->handle, info).ok()) size = static_cast<uint64_t>(info.size);
  return PositionedReader(host_, record->handle, size);
}

void Channels::RaiseReadFailure(int channel, int system_error) {
  RaiseSystemError(FindOpen(channel), FileOperation::kRead, system_error);
}

size_t Channels::DiskBlockSize() { return kDiskBlock; }

// As a line grows the text storage is asked for room and the length limit is watched: a line
// that outgrows the storage first is error 14, one that passes the limit first is error 5.
void Channels::AppendToLine(ByteString& line, const uint8_t* bytes, size_t size) {
  size_t length = line.size() + size;
  storage_.Require(std::min(length, kMaxLineLength));
  if (length > kMaxLineLength) end_.RaiseError(kIllegalFunctionCall);
  line.append(reinterpret_cast<const char*>(bytes), size);
}

ByteString Channels::ReadLine(int channel) {
  Record* record = ReadableRecord(channel, kInputPastEndOfFile);
  uint8_t byte = 0;
  if (!TakeByte(record, byte)) end_.RaiseError(kInputPastEndOfFile);
  --record->position;
  ByteString line;
  uint8_t previous = 0;  // the byte taken just before, for this line
  while (record->position < record->count || Refill(record)) {
    const uint8_t* begin = record->buffer.get() + record->position;
    const uint8_t* end = record->buffer.get() + record->count;
    const uint8_t* stop = begin;
    while (stop < end && *stop != kCr && *stop != 0) ++stop;
    if (stop > begin) {
      AppendToLine(line, begin, static_cast<size_t>(stop - begin));
      previous = stop[-1];
    }
    record->position = static_cast<size_t>(stop - record->buffer.get());
    if (stop == end) continue;
    ++record->position;
    if (*stop == 0) {  // NUL is dropped
      previous = 0;
      continue;
    }
    if (previous == kLf) {  // a LF CR pair is line content
      AppendToLine(line, stop, 1);
      previous = kCr;
      continue;
    }
    // The CR ends the line; a LF right after it goes with it.
    if (record->device == Device::kNone && TakeByte(record, byte) && byte != kLf) --record->position;
    return line;
  }
  return line;
}

// --- writing -------------------------------------------------------------------------------

Channels::Record* Channels::WritableRecord(int channel) {
  Record* record = FindOpen(channel);
  if (!record->writing()) end_.RaiseError(kBadFileMode);
  return record;
}

void Channels::PutBytes(Record* record, std::string_view bytes) {
  uint8_t* buffer = record->buffer.get();
  if (record->character_device) {
    for (char c : bytes) {
      if (static_cast<uint8_t>(c) == kEndOfData) continue;  // never sent to a device
      if (record->position == record->buffer_size) WriteWholeLines(record);
      buffer[record->position++] = static_cast<uint8_t>(c);
    }
    return;
  }
  while (!bytes.empty()) {
    if (record->position == record->buffer_size) WriteWholeLines(record);
    size_t n = std::min(bytes.size(), record->buffer_size - record->position);
    std::memcpy(buffer + record->position, bytes.data(), n);
    record->position += n;
    bytes.remove_prefix(n);
  }
}

// One system write of what waits in the buffer. When the system takes fewer bytes (the disk
// is full), the channel is closed first so that what it took stays in the file.
void Channels::Flush(Record* record, bool closing) {
  if (record->position == 0) return;
  WriteOut(record, {}, closing);
}

// The write of a full buffer ends at its last line end and the rest of that line waits, so
// that a run stopped without warning leaves whole lines. A device written a byte per call,
// and a buffer without a line end, are written whole.
void Channels::WriteWholeLines(Record* record) {
  size_t whole = record->whole;
  if (whole == 0 || record->buffer_size == 1) {
    Flush(record, false);
    return;
  }
  size_t rest = record->position - whole;
  record->position = whole;
  Flush(record, false);
  std::memmove(record->buffer.get(), record->buffer.get() + whole, rest);
  record->position = rest;
}

void Channels::FlushStreams() {
  for (Record* record = first_; record != nullptr; record = record->next) {
    if (record->stream && record->writing()) Flush(record, false);
  }
}

void Channels::TakeInterruption(const host::SysResult& result) {
  if (result.interrupted()) end_.TakeStopRequest();
}

// One system write of the bytes waiting in the buffer, then `more`.
void Channels::WriteOut(Record* record, std::string_view more, bool closing) {
  size_t size = record->position + more.size();
  std::string_view pieces[] = {
      {reinterpret_cast<const char*>(record->buffer.get()), record->position}, more};
  host::SysResult written =
      more.empty() ? host_.WriteFile(record->handle, record->buffer.get(), record->position)
                   : host_.WriteFileGathered(record->handle, pieces);
  bool full = written.ok() ? static_cast<size_t>(written.value) < size
                           : ClassifyRefusal(written.error) == RefusalKind::kNoRoom;
  if (full) RaiseClosing(record, record->character_device ? kDeviceIoError : kDiskFull);
  if (!written.ok()) {
    if (closing) RaiseClosing(record, ErrorForSystemError(FileOperation::kWrite, written.error, record->character_device));
    RaiseSystemError(record, FileOperation::kWrite, written.error);
  }
  record->position = 0;
  record->whole = 0;
}

size_t Channels::WaitingBytes(int channel) { return WritableRecord(channel)->position; }

size_t Channels::BufferSize(int channel) { return WritableRecord(channel)->buffer_size; }

void Channels::WriteFullBuffer(int channel, std::string_view more, size_t open_tail) {
  Record* record = WritableRecord(channel);
  open_tail = std::min(open_tail, more.size());
  if (open_tail < more.size()) {
    WriteOut(record, more.substr(0, more.size() - open_tail), false);
  } else {
    WriteWholeLines(record);
  }
  PutBytes(record, more.substr(more.size() - open_tail));
}

void Channels::WriteText(int channel, std::string_view text) { PutBytes(WritableRecord(channel), text); }

void Channels::WriteTextLine(int channel, std::string_view text) {
  Record* record = WritableRecord(channel);
  PutBytes(record, text);
  PutBytes(record, kLineEnd);
  record->whole = record->position;
  if (record->character_device && !record->stream) Flush(record, false);
}

std::span<char> Channels::WriteSpace(int channel) {
  Record* record = WritableRecord(channel);
  if (record->position == record->buffer_size) WriteWholeLines(record);
  return {reinterpret_cast<char*>(record->buffer.get()) + record->position,
          record->buffer_size - record->position};
}

void Channels::CommitWrite(int channel, size_t bytes, size_t open_tail) {
  Record* record = WritableRecord(channel);
  bytes = std::min(bytes, record->buffer_size - record->position);
  record->position += bytes;
  if (open_tail < bytes) record->whole = record->position - open_tail;
}

// --- closing -------------------------------------------------------------------------------

void Channels::CloseChannel(int channel) {
  Record* record = Find(channel);
  if (record == nullptr) return;
  if (record->writing()) Flush(record, true);
  int handle = record->handle;
  bool character_device = record->character_device;
  FreeRecord(record);
  if (handle < 0) return;
  host::SysResult closed = host_.CloseFile(handle);
  if (!closed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kClose, closed.error, character_device));
}

void Channels::CloseAll() {
  while (first_ != nullptr) CloseChannel(first_->number);
}

// --- deleting ------------------------------------------------------------------------------

void Channels::DeleteFiles(std::string_view name) {
  if (name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  DeleteMatches(names_.Interpret(name, NameUse::kDeleting).disk, nullptr);
}

void Channels::DeleteFiles(std::string_view name, const FileIdentity& only) {
  if (name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  DeleteMatches(names_.Interpret(name, NameUse::kDeleting).disk, &only);
}

void Channels::DeleteMatches(const DiskName& name, const FileIdentity* only) {
  if (name.parts.empty()) end_.RaiseError(kFileNotFound);
  const std::string& last = name.parts.back();
  if (!HasWildcard(last)) {
    DeleteEntry(ResolveOnHost(host_, name.parts).path, name.full_path, only);
    return;
  }
  std::vector<std::string> directory_parts(name.parts.begin(), name.parts.end() - 1);
  HostPath directory = ResolveOnHost(host_, directory_parts);
  std::vector<std::string> entries;
  if (!host_.ListDirectory(directory.path, entries).ok()) end_.RaiseError(kFileNotFound);
  ByteString directory_full_path = name.full_path.substr(0, name.full_path.rfind('\\') + 1);
  bool matched = false;
  for (const std::string& entry : entries) {
    // Names that begin with a dot are hidden.
    if (entry.front() == '.' || !MatchesPattern(last, entry)) continue;
    std::string host_path = (directory.path == "/" ? "" : directory.path) + "/" + entry;
    host::FileInfo info;
    if (!host_.Status(host_path, info).ok() || info.type != host::FileType::kRegular) continue;
    ByteString full_path = directory_full_path;
    for (char c : entry) full_path += ToCapital(c);
    DeleteEntry(host_path, full_path, only);
    matched = true;
  }
  if (!matched) end_.RaiseError(kFileNotFound);
}

// Only plain files are deleted. A symbolic link is removed itself; its target stays.
void Channels::DeleteEntry(const std::string& host_path, const ByteString& full_path, const FileIdentity* only) {
  // A name through a descriptor (/dev/stdin) is an open stream, not an entry of a directory:
  // the empty file it gave is not the user's to lose, and the links it passes are kept.
  if (only != nullptr && PassesThroughDescriptor(host_, host_path)) return;
  host::FileInfo info;
  if (!host_.Status(host_path, info).ok() || info.type != host::FileType::kRegular) end_.RaiseError(kFileNotFound);
  FileIdentity identity{info.device, info.inode};
  // The empty-file rule: only the very file that was measured, and only while it is empty.
  if (only != nullptr && (identity != *only || info.size != 0)) end_.RaiseError(kFileNotFound);
  if (FindDiskFile(full_path, &identity) != nullptr) end_.RaiseError(kFileAlreadyOpen);
  if (!info.writable) end_.RaiseError(kPathFileAccessError);  // read-only, for every user
  host::SysResult removed = host_.RemoveFile(host_path);
  if (!removed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kDelete, removed.error, false));
}

}  // namespace varno1
