// The host on Linux and other POSIX systems. Its functions are defined by facet:
// posix_host.cc the process (start, environment, signals, end, threads), posix_terminal.cc the
// standard streams, display and keyboard, posix_files.cc the files, posix_stream_names.cc the
// names that lead to open streams, posix_serial.cc the serial ports.
#pragma once

#include <string>

#include "host/host.h"
#include "host/key_decoder.h"
#include "host/posix/posix_signals.h"

namespace varno1::host {

class PosixHost final : public Host {
 public:
  // The command tail is the arguments joined with single spaces.
  PosixHost(int argc, char** argv);
  ~PosixHost() override;

  std::string_view RawCommandTail() override { return command_tail_; }

  std::optional<std::string> GetEnvironment(const char* name) override;
  void InstallSignalHandlers() override;
  StopRequest ConsumeStopRequest() override;

  bool StdinIsTerminal() override;
  bool StdoutIsTerminal() override;
  void WriteStdout(std::string_view bytes) override;
  void FlushOutput() override;
  int ReadStdinByte() override;

  bool HasDisplay() override { return display_fd_ >= 0; }
  WindowSize DisplaySize() override;
  void BeginDisplay() override;
  void EndDisplay() override;
  DisplayHold HoldDisplay() override;
  void ClearDisplay() override;
  void ClearRows(int first, int last) override;
  void PutCell(int row, int column, uint8_t byte) override;
  void MoveCursor(int row, int column) override;
  void ScrollUp(int last_row) override;
  void SetCursorShape(CursorShape shape) override;
  void Beep() override;

  void QuietKeyboard() override;
  void EnterRawMode() override;
  void LeaveRawMode() override;
  void RestoreKeyboard() override;
  int ReadKey(int timeout_ms) override;
  void FlushKeyboard() override;

  SysResult OpenFile(const std::string& path, Access access) override;
  SysResult CreateFile(const std::string& path) override;
  SysResult ReadFile(int fd, uint8_t* buffer, size_t size) override;
  SysResult WriteFile(int fd, const uint8_t* bytes, size_t size) override;
  SysResult ReadFileAt(int fd, int64_t offset, uint8_t* buffer, size_t size) override;
  SysResult WriteFileGathered(int fd, std::span<const std::string_view> pieces) override;
  SysResult LockFile(int fd) override;
  size_t DiskWriteBlock(size_t block) override;
  int ConcurrentReaders() override;
  std::optional<std::thread> StartThread(std::function<void()> work) override;
  void KeepThreadOnProcessor(std::thread& thread, int index, int of) override;
  SysResult SeekFile(int fd, int64_t offset, Whence whence) override;
  SysResult CloseFile(int fd) override;
  SysResult RemoveFile(const std::string& path) override;
  SysResult Status(const std::string& path, FileInfo& info) override;
  SysResult LinkStatus(const std::string& path, FileInfo& info) override;
  SysResult StatusOf(int fd, FileInfo& info) override;
  SysResult StandardOutputStatus(FileInfo& info) override;
  SysResult ReadLink(const std::string& path, std::string& target) override;
  bool LeadsToOpenStream(const std::string& path) override;
  SysResult ListDirectory(const std::string& path, std::vector<std::string>& names) override;
  SysResult CurrentDirectory(std::string& path) override;
  SysResult ConfigureSerial(int fd, std::string_view options) override;

 protected:
  void ExitProcess(int code) override;
  void ExitBySignal(int fallback_code) override;

 private:
  using KeyboardMode = posix::KeyboardMode;

  void SetKeyboardMode(KeyboardMode mode);
  void TakeDisplay(bool fresh_line);
  bool Drawing() const;
  SysResult OpenWaiting(const std::string& path, int flags);
  void Emit(int fd, std::string_view bytes);
  void Flush();
  void MoveTerminalCursor(int row, int column);
  int ReadKeyboardByte(int timeout_ms);

  std::string command_tail_;
  int display_fd_ = -1;
  bool own_display_fd_ = false;
  int keyboard_fd_ = -1;
  KeyDecoder decoder_;
  int width_ = 80;
  int rows_ = 25;
  bool display_wanted_ = false;    // BeginDisplay came and EndDisplay not yet
  bool display_in_force_ = false;  // the run's display settings were sent (since lost, maybe)
  bool display_ever_taken_ = false;
  bool terminal_guarded_ = false;  // every signal that ends or stops the run is handled
  int taken_signal_ = 0;  // the signal behind the stop request taken last
  KeyboardMode keyboard_mode_ = KeyboardMode::kAsFound;  // asked for, in force in the foreground
  int pending_fd_ = -1;
  std::string pending_;
  int cursor_row_ = 0;  // where the terminal's cursor stands; 0 when not known
  int cursor_column_ = 0;
};

}  // namespace varno1::host
