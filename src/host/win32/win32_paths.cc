// Names and directories on Windows: the neutral forms "X:/dir/name", "//srv/share/name" and
// "/dir/name" (from the root of the current drive or share), the drives and their current
// directories, and what the system says of a name. Every name reaches the system through the
// wide functions, so that no part of it is bound by MAX_PATH.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/win32/win32_files.h"

namespace varno1::host {
namespace {

SysResult LastError() { return SysResult::Error(SystemError::Win32(GetLastError())); }

bool IsDeviceNamespace(std::string_view path) { return path.rfind("\\\\.\\", 0) == 0; }

char ToDriveLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// What a call that fills a buffer of wide characters gives, the buffer grown until it fits;
// empty when the call fails.
template <typename Call>
std::wstring GrownUntilItFits(Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = call(static_cast<DWORD>(text.size()), text.data());
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

std::wstring FullPathOf(const std::wstring& name) {
  return GrownUntilItFits(
      [&](DWORD size, wchar_t* buffer) { return GetFullPathNameW(name.c_str(), size, buffer, nullptr); });
}

std::wstring CurrentDirectoryOfTheSystem() {
  return GrownUntilItFits([](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); });
}

// The `\\?\` form of a full path, which the system takes as it stands.
std::wstring VerbatimForm(std::wstring full) {
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A full path as the system gave it, cut into where its drive begins among the host's paths
// ("X:", or "//srv/share" for a share) and the directories below it ("/dir/sub", "/" for the
// root itself). The `\\?\` forms are read as the paths they stand for.
struct Placed {
  std::string root;
  std::string below;
};

std::optional<Placed> PlaceFullPath(const std::wstring& full) {
  std::string path = Narrowed(full);
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
    path = "\\\\" + path.substr(8);
  } else if (path.rfind("\\\\?\\", 0) == 0) {
    path = path.substr(4);
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  size_t below = 0;
  if (path.size() >= 2 && path[1] == ':') {
    below = 2;
  } else if (path.rfind("//", 0) == 0) {
    // "//srv/share" and what follows it.
    size_t server_end = path.find('/', 2);
    if (server_end == std::string::npos || server_end == 2) return std::nullopt;
    below = std::min(path.find('/', server_end + 1), path.size());
    if (below == server_end + 1) return std::nullopt;
  } else {
    return std::nullopt;
  }
  Placed placed{path.substr(0, below), path.substr(below)};
  if (placed.below.empty()) placed.below.push_back('/');
  if (placed.below.size() > 1 && placed.below.back() == '/') placed.below.pop_back();
  return placed;
}

std::optional<Placed> CurrentPlace() { return PlaceFullPath(CurrentDirectoryOfTheSystem()); }

SysResult BelowRoot(const std::wstring& full, std::string& path) {
  if (full.empty()) return LastError();
  std::optional<Placed> placed = PlaceFullPath(full);
  if (!placed) return SysResult::Error(SystemError::Win32(ERROR_BAD_PATHNAME));
  path = placed->below;
  return SysResult::Value(0);
}

}  // namespace

std::wstring Widened(std::string_view bytes) {
  if (bytes.empty()) return {};
  int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

std::string Narrowed(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

SystemName SystemNameOf(const std::string& path, Access access) {
  if (IsDeviceNamespace(path)) return {Widened(path)};
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
  size_t last = native.rfind('\\');
  std::string_view last_part = std::string_view(native).substr(last == std::string::npos ? 0 : last + 1);
  if (std::optional<SystemDevice> device = DeviceOfName(last_part, access)) {
    return {Widened(device->path), device->stream};
  }
  std::wstring wide = Widened(native);
  std::wstring full = FullPathOf(wide);
  return {full.empty() ? wide : VerbatimForm(full)};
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
  HANDLE handle = CreateFileW(SystemNameOf(path, Access::kRead).path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  SysResult status = StatusOfHandle(handle, info);
  CloseHandle(handle);
  return status;
}

SysResult ListDirectoryEntries(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::wstring pattern = SystemNameOf(path, Access::kRead).path;
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  // A directory without "." and ".." (a drive's root) that holds nothing matches nothing: an
  // empty listing, not a missing directory.
  if (search == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return SysResult::Value(0);
  if (search == INVALID_HANDLE_VALUE) return LastError();
  do {
    names.push_back(Narrowed(found.cFileName));
  } while (FindNextFileW(search, &found));
  DWORD error = GetLastError();
  FindClose(search);
  std::sort(names.begin(), names.end());
  return error == ERROR_NO_MORE_FILES ? SysResult::Value(0) : SysResult::Error(SystemError::Win32(error));
}

SysResult RemovePath(const std::string& path) {
  if (!DeleteFileW(SystemNameOf(path, Access::kWrite).path.c_str())) return LastError();
  return SysResult::Value(0);
}

// "X:\dir\sub" as "/dir/sub", below the drive or share that DriveRootPath gives.
SysResult CurrentDirectoryPath(std::string& path) { return BelowRoot(CurrentDirectoryOfTheSystem(), path); }

char CurrentDriveLetter() {
  std::optional<Placed> place = CurrentPlace();
  return place && place->root.size() == 2 ? ToDriveLetter(place->root.front()) : '\0';
}

// '\0' is the share the current directory is on.
std::optional<std::string> DriveRootPath(char letter) {
  if (letter == '\0') {
    std::optional<Placed> place = CurrentPlace();
    if (!place || place->root.size() == 2) return std::nullopt;
    return place->root;
  }
  if (letter < 'A' || letter > 'Z' || (GetLogicalDrives() & (DWORD{1} << (letter - 'A'))) == 0) return std::nullopt;
  return std::string{letter, ':'};
}

// The system keeps a current directory for each drive; the full path of the bare "X:" is it.
SysResult DriveDirectoryPath(char letter, std::string& path) {
  if (letter == '\0') return CurrentDirectoryPath(path);
  return BelowRoot(FullPathOf(std::wstring{static_cast<wchar_t>(letter), L':'}), path);
}

}  // namespace varno1::host
