/*
 * Keeps open files in a table indexed by small descriptors and moves bytes through them. Open and
 * Create make a handle and pass it to Adopt, which owns it from then on; the other calls look the
 * descriptor up and answer ERROR_INVALID_HANDLE when it is not open. Disk files go through
 * Transfer at an explicit offset, with the position kept in the entry, and everything else through
 * TransferInOrder. The mutex covers the table alone: Read, Write and Seek change a position
 * without it.
 */
#include "host/win32_files.h"

#include <algorithm>
#include <limits>

namespace varno1::host {
namespace {

SysResult LastError() { return SysResult::Error(static_cast<int>(GetLastError())); }

// One transfer at `offset`, waited for. Each call has its own event, so that calls from
// several threads on one handle never take each other's completion.
SysResult Transfer(HANDLE handle, bool write, int64_t offset, void* bytes, size_t size) {
  // A larger request is cut to 2,147,483,647 bytes, so the count returned may fall short of
  // `size`.
  DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, std::numeric_limits<DWORD>::max() / 2));
  OVERLAPPED overlapped{};
  // The offset is split into halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
  overlapped.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  overlapped.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (overlapped.hEvent == nullptr) return LastError();
  BOOL done = write ? ::WriteFile(handle, bytes, wanted, nullptr, &overlapped)
                    : ::ReadFile(handle, bytes, wanted, nullptr, &overlapped);
  DWORD moved = 0;
  DWORD error = 0;
  // A pending transfer is no failure: GetOverlappedResult waits for it, as `overlapped` and the
  // buffer must last until it ends. The error is read before CloseHandle can change it.
  if ((!done && GetLastError() != ERROR_IO_PENDING) || !GetOverlappedResult(handle, &overlapped, &moved, TRUE)) {
    error = GetLastError();
  }
  CloseHandle(overlapped.hEvent);
  // The system reports a read that starts at the end as an error; callers see it as 0 bytes.
  if (error == ERROR_HANDLE_EOF) return SysResult::Value(0);
  if (error != 0) return SysResult::Error(static_cast<int>(error));
  return SysResult::Value(moved);
}

// A transfer on a handle that keeps its own position (a console, a pipe, a device).
SysResult TransferInOrder(HANDLE handle, bool write, void* bytes, size_t size) {
  DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, std::numeric_limits<DWORD>::max() / 2));
  DWORD moved = 0;
  BOOL done = write ? ::WriteFile(handle, bytes, wanted, &moved, nullptr)
                    : ::ReadFile(handle, bytes, wanted, &moved, nullptr);
  // The writer of a pipe that went away has ended its data.
  if (!done && GetLastError() == ERROR_BROKEN_PIPE && !write) return SysResult::Value(0);
  if (!done) return LastError();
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

// A handle opened with FILE_FLAG_OVERLAPPED needs an OVERLAPPED at each transfer, so the `disk`
// passed to Adopt has to agree with the flags given here.
HANDLE OpenHandle(const std::string& native, Access access, DWORD disposition, DWORD flags) {
  return CreateFileA(native.c_str(), DesiredAccess(access), ShareMode(access), nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

}  // namespace

Win32Files::~Win32Files() {
  for (auto& entry : table_) {
    if (entry) CloseHandle(entry->handle);
  }
}

// A disk file is opened again for overlapped transfers; anything else keeps the one handle,
// on which transfers wait in order.
SysResult Win32Files::Open(const std::string& path, Access access) {
  std::string native = NativePath(path);
  HANDLE handle = OpenHandle(native, access, OPEN_EXISTING, 0);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  if (GetFileType(handle) != FILE_TYPE_DISK) return Adopt(handle, false);
  // The probing handle goes first: one opened for writing shares only reading, so the second open
  // would meet a sharing violation with it.
  CloseHandle(handle);
  handle = OpenHandle(native, access, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  return Adopt(handle, true);
}

SysResult Win32Files::Create(const std::string& path) {
  // CREATE_NEW fails when the name exists, so no existing file is overwritten. The descriptor can
  // write but not read.
  HANDLE handle = OpenHandle(NativePath(path), Access::kWrite, CREATE_NEW, FILE_FLAG_OVERLAPPED);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  return Adopt(handle, true);
}

SysResult Win32Files::Adopt(HANDLE handle, bool disk) {
  auto entry = std::make_unique<OpenFile>();
  entry->handle = handle;
  entry->disk = disk;
  std::lock_guard<std::mutex> lock(mutex_);
  // The lowest free slot is used: with 0, 1 and 2 open, closing 1 makes the next descriptor 1
  // again.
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
  // The pointer is used after the lock is released. Growth of the table moves only the owning
  // pointers, so it stays good until Close takes this descriptor.
  return table_[static_cast<size_t>(fd)].get();
}

SysResult Win32Files::Read(int fd, uint8_t* buffer, size_t size) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(ERROR_INVALID_HANDLE);
  if (!file->disk) return TransferInOrder(file->handle, false, buffer, size);
  SysResult read = Transfer(file->handle, false, file->position, buffer, size);
  // Only the bytes moved count: a read of 100 that gets 40 advances by 40, and a failed one leaves
  // the position.
  if (read.ok()) file->position += read.value;
  return read;
}

SysResult Win32Files::Write(int fd, const uint8_t* bytes, size_t size) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(ERROR_INVALID_HANDLE);
  void* data = const_cast<uint8_t*>(bytes);
  if (!file->disk) return TransferInOrder(file->handle, true, data, size);
  SysResult written = Transfer(file->handle, true, file->position, data, size);
  if (written.ok()) file->position += written.value;
  return written;
}

// Leaves the entry's position alone, so threads can read at different offsets of one descriptor.
SysResult Win32Files::ReadAt(int fd, int64_t offset, uint8_t* buffer, size_t size) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(ERROR_INVALID_HANDLE);
  if (!file->disk) return SysResult::Error(ERROR_SEEK_ON_DEVICE);
  return Transfer(file->handle, false, offset, buffer, size);
}

// The end of a disk file is where the system's pointer lands at FILE_END; the position itself
// is kept here, since overlapped transfers do not move the pointer.
SysResult Win32Files::Seek(int fd, int64_t offset, Whence whence) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(ERROR_INVALID_HANDLE);
  if (!file->disk) return SysResult::Error(ERROR_SEEK_ON_DEVICE);
  int64_t base = 0;
  if (whence == Whence::kCurrent) base = file->position;
  if (whence == Whence::kEnd) {
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file->handle, LARGE_INTEGER{}, &end, FILE_END)) return LastError();
    base = end.QuadPart;
  }
  // The base is not negative, so negating it cannot overflow. With base 100, an offset of -100
  // lands at 0 and -101 is refused.
  if (offset < -base) return SysResult::Error(ERROR_NEGATIVE_SEEK);
  file->position = base + offset;
  return SysResult::Value(file->position);
}

SysResult Win32Files::Close(int fd) {
  std::unique_ptr<OpenFile> entry;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd < 0 || static_cast<size_t>(fd) >= table_.size() || !table_[static_cast<size_t>(fd)]) {
      return SysResult::Error(ERROR_INVALID_HANDLE);
    }
    // Taken out of the table under the lock, so the number is free at once, and stays free even if
    // CloseHandle fails.
    entry = std::move(table_[static_cast<size_t>(fd)]);
  }
  if (!CloseHandle(entry->handle)) return LastError();
  return SysResult::Value(0);
}

SysResult Win32Files::StatusOf(int fd, FileInfo& info) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(ERROR_INVALID_HANDLE);
  return StatusOfHandle(file->handle, info);
}

}  // namespace varno1::host
