// Names and directories on Windows: the neutral forms "X:/dir/name" and "/dir/name" (from the
// root of the current drive), the drives and their current directories, and what the system
// says of a name.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/win32_files.h"

namespace varno1::host {
namespace {

SysResult LastError() { return SysResult::Error(static_cast<int>(GetLastError())); }

bool IsDeviceNamespace(const std::string& path) { return path.rfind("\\\\", 0) == 0; }

char ToDriveLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "X:" of the current directory; empty when it is not on a drive.
std::string CurrentDrive() {
  char buffer[MAX_PATH + 1];
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  if (length < 2 || length > MAX_PATH || buffer[1] != ':') return {};
  return std::string(buffer, 2);
}

// A directory as the system gave it ("X:\dir\sub", `length` bytes) below its drive's root,
// as "/dir/sub".
SysResult BelowDrive(const char* directory, DWORD length, std::string& path) {
  if (length == 0) return LastError();
  if (length > MAX_PATH || directory[1] != ':') return SysResult::Error(ERROR_BAD_PATHNAME);
  path.assign(directory + 2, length - 2);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return SysResult::Value(0);
}

}  // namespace

std::string NativePath(const std::string& path) {
  if (IsDeviceNamespace(path)) return path;
  std::string native = !path.empty() && path.front() == '/' ? CurrentDrive() + path : path;
  std::replace(native.begin(), native.end(), '/', '\\');
  return native;
}

SysResult StatusOfHandle(HANDLE handle, FileInfo& info) {
  info = FileInfo{};
  DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return LastError();
    info.type = FileType::kOther;
    info.writable = true;
    return SysResult::Value(0);
  }
  BY_HANDLE_FILE_INFORMATION about{};
  if (!GetFileInformationByHandle(handle, &about)) return LastError();
  info.type = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::kDirectory : FileType::kRegular;
  info.device = about.dwVolumeSerialNumber;
  info.inode = (static_cast<uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow;
  info.size = static_cast<int64_t>((static_cast<uint64_t>(about.nFileSizeHigh) << 32) | about.nFileSizeLow);
  info.writable = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  return SysResult::Value(0);
}

// Opened for no access at all, which no other run's sharing refuses.
SysResult StatusOfPath(const std::string& path, FileInfo& info) {
  HANDLE handle = CreateFileA(NativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  SysResult status = StatusOfHandle(handle, info);
  CloseHandle(handle);
  return status;
}

SysResult ListDirectoryEntries(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::string pattern = NativePath(path);
  if (pattern.empty() || pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // A directory without "." and ".." (a drive's root) that holds nothing matches nothing: an
  // empty listing, not a missing directory.
  if (search == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return SysResult::Value(0);
  if (search == INVALID_HANDLE_VALUE) return LastError();
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  DWORD error = GetLastError();
  FindClose(search);
  std::sort(names.begin(), names.end());
  return error == ERROR_NO_MORE_FILES ? SysResult::Value(0) : SysResult::Error(static_cast<int>(error));
}

SysResult RemovePath(const std::string& path) {
  if (!DeleteFileA(NativePath(path).c_str())) return LastError();
  return SysResult::Value(0);
}

// "X:\dir\sub" as "/dir/sub"; the drive is the one NativePath puts back.
SysResult CurrentDirectoryPath(std::string& path) {
  char buffer[MAX_PATH + 1];
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return BelowDrive(buffer, length, path);
}

char CurrentDriveLetter() {
  std::string drive = CurrentDrive();
  return drive.empty() ? '\0' : ToDriveLetter(drive.front());
}

std::optional<std::string> DriveRootPath(char letter) {
  if (letter < 'A' || letter > 'Z' || (GetLogicalDrives() & (DWORD{1} << (letter - 'A'))) == 0) return std::nullopt;
  return std::string{letter, ':'};
}

// The system keeps a current directory for each drive; the full path of the bare "X:" is it.
SysResult DriveDirectoryPath(char letter, std::string& path) {
  const char drive[] = {letter, ':', '\0'};
  char buffer[MAX_PATH + 1];
  DWORD length = GetFullPathNameA(drive, sizeof buffer, buffer, nullptr);
  return BelowDrive(buffer, length, path);
}

}  // namespace varno1::host
