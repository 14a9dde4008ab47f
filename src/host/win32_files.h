// Files on Windows, behind small descriptors as the Host interface hands them out.
//
// Paths arrive in the host's neutral form, "X:/dir/name" or "/dir/name" from the root of the
// current drive; `\\.\` device names pass as they are. Disk files are opened for
// overlapped transfers with their positions kept here, so that any number of threads may read
// one at offsets of their own without moving or serialising a shared file pointer. Files opened
// for writing share reading only: a second run that wants the same output meets a sharing
// violation.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/win32_api.h"

namespace varno1::host {

class Win32Files {
 public:
  ~Win32Files();

  SysResult Open(const std::string& path, Access access);
  SysResult Create(const std::string& path);
  SysResult Read(int fd, uint8_t* buffer, size_t size);
  SysResult Write(int fd, const uint8_t* bytes, size_t size);
  SysResult ReadAt(int fd, int64_t offset, uint8_t* buffer, size_t size);
  SysResult Seek(int fd, int64_t offset, Whence whence);
  SysResult Close(int fd);
  SysResult StatusOf(int fd, FileInfo& info);
  SysResult ConfigureSerial(int fd, std::string_view options);

 private:
  struct OpenFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool disk = false;      // overlapped, at `position`
    int64_t position = 0;
  };

  SysResult Adopt(HANDLE handle, bool disk);
  // The entry of a descriptor, or nothing when it is not open. Safe from any thread.
  OpenFile* Find(int fd);

  std::mutex mutex_;  // guards the table, not the entries
  std::vector<std::unique_ptr<OpenFile>> table_;
};

// The Windows form of a path in the host's neutral form.
std::string NativePath(const std::string& path);

// What a handle refers to: its kind, identity (volume serial and file index), size and
// read-only attribute.
SysResult StatusOfHandle(HANDLE handle, FileInfo& info);

// The same of a name, without holding the file open.
SysResult StatusOfPath(const std::string& path, FileInfo& info);

SysResult ListDirectoryEntries(const std::string& path, std::vector<std::string>& names);
SysResult RemovePath(const std::string& path);
SysResult CurrentDirectoryPath(std::string& path);

// The drives, by capital letters; '\0' when the current directory is on none (a share).
char CurrentDriveLetter();
std::optional<std::string> DriveRootPath(char letter);  // "X:" of a drive the system has
SysResult DriveDirectoryPath(char letter, std::string& path);

}  // namespace varno1::host
