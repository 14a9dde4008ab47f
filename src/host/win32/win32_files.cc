#include "host/win32/win32_files.h"

#include <algorithm>
#include <limits>

namespace varno1::host {
namespace {

SysResult LastError() { return SysResult::Error(SystemError::Win32(GetLastError())); }

DWORD Wanted(size_t size) {
  return static_cast<DWORD>(std::min<size_t>(size, std::numeric_limits<DWORD>::max() / 2));
}

// Waits for an overlapped transfer under way, or for `stop`, which cancels it; the transfer may
// still complete before the cancel reaches it, and the caller collects it either way.
void AwaitUnlessStopped(HANDLE handle, OVERLAPPED& overlapped, HANDLE stop) {
  HANDLE events[] = {overlapped.hEvent, stop};
  if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) CancelIoEx(handle, &overlapped);
}

// One transfer at `offset` (ignored by a pipe), waited for; with `stop`, a read that waits is
// cancelled once it is signalled. Each call has its own event, so that calls from several
// threads on one handle never take each other's completion.
SysResult Transfer(HANDLE handle, bool write, int64_t offset, void* bytes, size_t size, HANDLE stop = nullptr) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  overlapped.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (overlapped.hEvent == nullptr) return LastError();
  BOOL done = write ? ::WriteFile(handle, bytes, Wanted(size), nullptr, &overlapped)
                    : ::ReadFile(handle, bytes, Wanted(size), nullptr, &overlapped);
  DWORD moved = 0;
  DWORD error = done ? 0 : GetLastError();
  if (done || error == ERROR_IO_PENDING) {
    if (!done && stop != nullptr) AwaitUnlessStopped(handle, overlapped, stop);
    error = GetOverlappedResult(handle, &overlapped, &moved, TRUE) ? 0 : GetLastError();
  }
  CloseHandle(overlapped.hEvent);
  if (!write) return ResultOfRead(error, moved);
  if (error == ERROR_HANDLE_EOF) return SysResult::Value(0);
  if (error != 0) return SysResult::Error(SystemError::Win32(error));
  return SysResult::Value(moved);
}

SysResult WriteInOrder(HANDLE handle, const uint8_t* bytes, size_t size) {
  DWORD moved = 0;
  if (!::WriteFile(handle, bytes, Wanted(size), &moved, nullptr)) return LastError();
  return SysResult::Value(moved);
}

DWORD DesiredAccess(Access access) {
  switch (access) {
    case Access::kRead:
      return GENERIC_READ;
    case Access::kWrite:
      return GENERIC_WRITE;
    default:
      return GENERIC_READ | GENERIC_WRITE;
  }
}

// Readers let every other run read, write or delete; a writer lets others only read.
DWORD ShareMode(Access access) {
  return access == Access::kRead ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
}

HANDLE OpenHandle(const SystemName& name, Access access, DWORD disposition, DWORD flags) {
  return CreateFileW(name.path.c_str(), DesiredAccess(access), ShareMode(access), nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

}  // namespace

SysResult ResultOfRead(DWORD error, DWORD moved) {
  switch (error) {
    case 0:
      return SysResult::Value(moved);
    case ERROR_HANDLE_EOF:
    case ERROR_BROKEN_PIPE:  // the writer of a pipe that went away has ended its data
      return SysResult::Value(0);
    case ERROR_OPERATION_ABORTED:
      return SysResult::Interrupted();
    default:
      return SysResult::Error(SystemError::Win32(error));
  }
}

Win32Files::~Win32Files() {
  for (auto& entry : table_) {
    if (entry) CloseHandle(entry->handle);
  }
}

// The name is opened once for overlapped transfers, since opening a pipe again would take
// another of its instances; a device or the console is opened again without them. Pipes and
// the devices that the table calls streams move data in blocks.
SysResult Win32Files::Open(const std::string& path, Access access) {
  SystemName name = SystemNameOf(path, access);
  HANDLE handle = OpenHandle(name, access, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_DISK) return Adopt(handle, Transfers::kPositioned, false);
  if (type == FILE_TYPE_PIPE) return Adopt(handle, Transfers::kOverlapped, true);
  CloseHandle(handle);
  handle = OpenHandle(name, access, OPEN_EXISTING, 0);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  return Adopt(handle, Transfers::kInOrder, name.stream);
}

SysResult Win32Files::Create(const std::string& path) {
  HANDLE handle = OpenHandle(SystemNameOf(path, Access::kWrite), Access::kWrite, CREATE_NEW, FILE_FLAG_OVERLAPPED);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  return Adopt(handle, Transfers::kPositioned, false);
}

SysResult Win32Files::Adopt(HANDLE handle, Transfers transfers, bool stream) {
  auto entry = std::make_unique<OpenFile>();
  entry->handle = handle;
  entry->transfers = transfers;
  entry->stream = stream;
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t fd = 0; fd < table_.size(); ++fd) {
    if (!table_[fd]) {
      table_[fd] = std::move(entry);
      return SysResult::Value(static_cast<int64_t>(fd));
    }
  }
  table_.push_back(std::move(entry));
  return SysResult::Value(static_cast<int64_t>(table_.size() - 1));
}

Win32Files::OpenFile* Win32Files::Find(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd < 0 || static_cast<size_t>(fd) >= table_.size()) return nullptr;
  return table_[static_cast<size_t>(fd)].get();
}

// A request that waits when the read would begin cuts it short before the system is asked.
SysResult Win32Files::Read(int fd, uint8_t* buffer, size_t size) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  if (file->transfers == Transfers::kInOrder) return ReadInOrder(file->handle, buffer, size);
  if (stops_.pending()) return SysResult::Interrupted();
  SysResult read = Transfer(file->handle, false, file->position, buffer, size, stops_.wake());
  if (read.ok() && file->disk()) file->position += read.value;
  return read;
}

// The control handler cancels the call while it waits.
SysResult Win32Files::ReadInOrder(HANDLE handle, uint8_t* buffer, size_t size) {
  if (!stops_.BeginWait()) return SysResult::Interrupted();
  DWORD moved = 0;
  DWORD error = ::ReadFile(handle, buffer, Wanted(size), &moved, nullptr) ? 0 : GetLastError();
  stops_.EndWait();
  return ResultOfRead(error, moved);
}

SysResult Win32Files::Write(int fd, const uint8_t* bytes, size_t size) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  if (file->transfers == Transfers::kInOrder) return WriteInOrder(file->handle, bytes, size);
  SysResult written = Transfer(file->handle, true, file->position, const_cast<uint8_t*>(bytes), size);
  if (written.ok() && file->disk()) file->position += written.value;
  return written;
}

SysResult Win32Files::ReadAt(int fd, int64_t offset, uint8_t* buffer, size_t size) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  if (!file->disk()) return SysResult::Error(SystemError::Win32(ERROR_SEEK_ON_DEVICE));
  return Transfer(file->handle, false, offset, buffer, size);
}

// The end of a disk file is where the system's pointer lands at FILE_END; the position itself
// is kept here, since overlapped transfers do not move the pointer.
SysResult Win32Files::Seek(int fd, int64_t offset, Whence whence) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  if (!file->disk()) return SysResult::Error(SystemError::Win32(ERROR_SEEK_ON_DEVICE));
  int64_t base = 0;
  if (whence == Whence::kCurrent) base = file->position;
  if (whence == Whence::kEnd) {
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file->handle, LARGE_INTEGER{}, &end, FILE_END)) return LastError();
    base = end.QuadPart;
  }
  if (offset < -base) return SysResult::Error(SystemError::Win32(ERROR_NEGATIVE_SEEK));
  file->position = base + offset;
  return SysResult::Value(file->position);
}

SysResult Win32Files::Close(int fd) {
  std::unique_ptr<OpenFile> entry;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd < 0 || static_cast<size_t>(fd) >= table_.size() || !table_[static_cast<size_t>(fd)]) {
      return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
    }
    entry = std::move(table_[static_cast<size_t>(fd)]);
  }
  if (!CloseHandle(entry->handle)) return LastError();
  return SysResult::Value(0);
}

// A pipe or the null device moves data in blocks: a transfer a byte at a time would cost a
// call of its own (a wait, for a pipe).
SysResult Win32Files::StatusOf(int fd, FileInfo& info) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  SysResult status = StatusOfHandle(file->handle, info);
  info.stream = file->stream;
  return status;
}

}  // namespace varno1::host
