// Files on Windows, behind small descriptors as the Host interface hands them out.
//
// Paths arrive in the host's neutral form, "X:/dir/name", "//srv/share/name" or "/dir/name" from
// the root of the current drive; `\\.\` device names pass as they are. The system is handed them
// through SystemNameOf. Disk files are opened for overlapped transfers with their positions kept
// here, so that any number of threads may read one at offsets of their own without moving or
// serialising a shared file pointer. Pipes are overlapped too, so that a read waiting for a quiet
// writer also waits for a stop request; devices and the console are synchronous, and a stop request
// cancels their waiting read. Either way such a read comes back as cut short. Files opened for
// writing share reading only: a second run that wants the same output meets a sharing violation.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/win32/win32_api.h"
#include "host/win32/win32_stop_requests.h"

namespace varno1::host {

class Win32Files {
 public:
  // Reads in order (Read) are cut short by the requests of `stops`; positioned reads are not.
  explicit Win32Files(Win32StopRequests& stops) : stops_(stops) {}
  ~Win32Files();
  Win32Files(const Win32Files&) = delete;
  Win32Files& operator=(const Win32Files&) = delete;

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
  enum class Transfers {
    kPositioned,  // a disk file: overlapped, at `position`
    kOverlapped,  // a pipe: overlapped, in the pipe's own order
    kInOrder,     // a device or the console: synchronous
  };
  struct OpenFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    Transfers transfers = Transfers::kInOrder;
    int64_t position = 0;
    bool stream = false;  // moves data in blocks
    bool disk() const { return transfers == Transfers::kPositioned; }
  };

  SysResult Adopt(HANDLE handle, Transfers transfers, bool stream);
  SysResult ReadInOrder(HANDLE handle, uint8_t* buffer, size_t size);
  // The entry of a descriptor, or nothing when it is not open. Safe from any thread.
  OpenFile* Find(int fd);

  Win32StopRequests& stops_;
  std::mutex mutex_;  // guards the table, not the entries
  std::vector<std::unique_ptr<OpenFile>> table_;
};

// What a read gave: `moved` bytes, or for a failure (`error` not 0) the end of the data where
// the system reports one as a failure (a disk file's end, a pipe whose writer has gone), cut
// short where a stop request cancelled it, and otherwise the refusal.
SysResult ResultOfRead(DWORD error, DWORD moved);

// A device of the system, as the tool's table of device names gives it.
struct SystemDevice {
  std::string path;     // "\\.\NUL", "CONOUT$"
  bool stream = false;  // moves data in blocks (the null device); the others a byte per call
};

// The device that the last part of a name stands for, in any directory and with any extension
// (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case); nothing for a disk file. CON is the
// console's input for reading and its output otherwise.
std::optional<SystemDevice> DeviceOfName(std::string_view last_part, Access access);

// What the system is handed for a path in the host's neutral form: a device path, or the
// `\\?\` form of the full path ("\\?\C:\dir\name", "\\?\UNC\srv\share\name"), which
// reaches a directory of any depth. The full path is the system's (GetFullPathNameW), with the
// trailing dots and blanks it trims. Bytes are in the ANSI code page.
struct SystemName {
  std::wstring path;
  bool stream = false;  // a device that moves data in blocks
};
SystemName SystemNameOf(const std::string& path, Access access);

// Between the ANSI code page and the system's wide characters.
std::wstring Widened(std::string_view bytes);
std::string Narrowed(std::wstring_view wide);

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
