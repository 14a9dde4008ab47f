// The host on Windows: the Win32 API with the system's code pages (the byte functions).
#pragma once

#include <string>

#include "host/host.h"
#include "host/win32/win32_console.h"
#include "host/win32/win32_files.h"
#include "host/win32/win32_stop_requests.h"

namespace varno1::host {

class Win32Host final : public Host {
 public:
  // The command tail is what follows the program's name on the system's command line.
  Win32Host();
  ~Win32Host() override;

  std::string_view RawCommandTail() override { return command_tail_; }
  std::optional<std::string> GetEnvironment(const char* name) override;
  void InstallSignalHandlers() override;
  StopRequest ConsumeStopRequest() override { return stops_.Consume(); }

  bool StdinIsTerminal() override;
  bool StdoutIsTerminal() override;
  void WriteStdout(std::string_view bytes) override;
  int ReadStdinByte() override;

  bool HasDisplay() override { return console_.present(); }
  WindowSize DisplaySize() override { return console_.Size(); }
  void BeginDisplay() override;
  void EndDisplay() override;
  void ClearDisplay() override;
  void ClearRows(int first, int last) override;
  void PutCell(int row, int column, uint8_t byte) override;
  void MoveCursor(int row, int column) override;
  void ScrollUp(int last_row) override;
  void SetCursorShape(CursorShape shape) override;
  void Beep() override { WriteStdout("\a"); }

  void EnterRawMode() override { console_.EnterRawMode(); }
  void LeaveRawMode() override;
  int ReadKey(int timeout_ms) override;
  void FlushKeyboard() override { console_.FlushKeyboard(); }

  SysResult OpenFile(const std::string& path, Access access) override { return files_.Open(path, access); }
  SysResult CreateFile(const std::string& path) override { return files_.Create(path); }
  SysResult ReadFile(int fd, uint8_t* buffer, size_t size) override;
  SysResult WriteFile(int fd, const uint8_t* bytes, size_t size) override { return files_.Write(fd, bytes, size); }
  SysResult ReadFileAt(int fd, int64_t offset, uint8_t* buffer, size_t size) override {
    return files_.ReadAt(fd, offset, buffer, size);
  }
  // Another run's open for writing is refused by the sharing the output was opened with.
  SysResult LockFile(int) override { return SysResult::Value(0); }
  int ConcurrentReaders() override;
  SysResult SeekFile(int fd, int64_t offset, Whence whence) override { return files_.Seek(fd, offset, whence); }
  SysResult CloseFile(int fd) override { return files_.Close(fd); }
  SysResult RemoveFile(const std::string& path) override { return RemovePath(path); }
  SysResult Status(const std::string& path, FileInfo& info) override { return StatusOfPath(path, info); }
  // No name here is a symbolic link: links on Windows are followed like any name.
  SysResult LinkStatus(const std::string& path, FileInfo& info) override { return StatusOfPath(path, info); }
  SysResult StatusOf(int fd, FileInfo& info) override { return files_.StatusOf(fd, info); }
  SysResult StandardOutputStatus(FileInfo& info) override;
  SysResult ReadLink(const std::string&, std::string&) override {
    return SysResult::Error(SystemError::Win32(ERROR_NOT_A_REPARSE_POINT));
  }
  SysResult ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return ListDirectoryEntries(path, names);
  }
  SysResult CurrentDirectory(std::string& path) override { return CurrentDirectoryPath(path); }
  char CurrentDrive() override { return CurrentDriveLetter(); }
  bool HasShareNames() override { return true; }
  std::optional<std::string> DriveRoot(char letter) override { return DriveRootPath(letter); }
  SysResult DriveDirectory(char letter, std::string& path) override { return DriveDirectoryPath(letter, path); }
  SysResult ConfigureSerial(int fd, std::string_view options) override { return files_.ConfigureSerial(fd, options); }

 protected:
  void ExitProcess(int code) override;
  void ExitBySignal(int fallback_code) override { ExitProcess(stops_.ExitCode(fallback_code)); }

 private:
  // What waits for standard output goes out before the console is drawn on, and back.
  void FlushStdout();
  void Flush();

  std::string command_tail_;
  Win32Console console_;
  Win32StopRequests stops_;
  Win32Files files_;
  std::string pending_;  // for standard output
};

}  // namespace varno1::host
