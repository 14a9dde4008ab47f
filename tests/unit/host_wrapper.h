// A host that hands every call to another one, for test hosts that change a few calls of any
// host and leave the rest as it does them. The wrapper is as thread-safe as the host it wraps.
#pragma once

#include <memory>
#include <utility>

#include "host/host.h"

namespace varno1::testing {

// Forwards each overridden call through one reference to another host, adding no buffering,
// locking or state of its own. The two constructors differ only in who keeps the wrapped host
// alive. A derived class overrides the calls it wants to change and gets the unchanged behaviour
// from the base version or from target(). Calls that the wrapped host makes on itself stay inside
// it and do not come back through those overrides.
class HostWrapper : public host::Host {
 public:
  // Borrows the target: owned_ stays null, so the caller must keep the host alive for as long as
  // the wrapper is used.
  explicit HostWrapper(host::Host& target) : target_(target) {}
  // A wrapper that owns what it wraps.
  explicit HostWrapper(std::unique_ptr<host::Host> owned) : owned_(std::move(owned)), target_(*owned_) {}

  // Calls made on this reference go straight to the wrapped host and skip whatever a derived class
  // overrides.
  host::Host& target() { return target_; }

  // --- process
  std::string_view RawCommandTail() override { return target_.RawCommandTail(); }
  std::optional<std::string> GetEnvironment(const char* name) override { return target_.GetEnvironment(name); }
  void InstallSignalHandlers() override { target_.InstallSignalHandlers(); }
  host::StopRequest ConsumeStopRequest() override { return target_.ConsumeStopRequest(); }
  // The work is taken by value and moved on, so its captures are not copied a second time. An
  // empty result from the target reaches the caller as it is.
  std::optional<std::thread> StartThread(std::function<void()> work) override {
    return target_.StartThread(std::move(work));
  }
  void KeepThreadOnProcessor(std::thread& thread, int index, int of) override {
    target_.KeepThreadOnProcessor(thread, index, of);
  }

  // --- terminal
  bool StdinIsTerminal() override { return target_.StdinIsTerminal(); }
  bool StdoutIsTerminal() override { return target_.StdoutIsTerminal(); }
  void WriteStdout(std::string_view bytes) override { target_.WriteStdout(bytes); }
  void FlushOutput() override { target_.FlushOutput(); }
  int ReadStdinByte() override { return target_.ReadStdinByte(); }
  bool HasDisplay() override { return target_.HasDisplay(); }
  host::WindowSize DisplaySize() override { return target_.DisplaySize(); }
  void BeginDisplay() override { target_.BeginDisplay(); }
  void EndDisplay() override { target_.EndDisplay(); }
  host::DisplayHold HoldDisplay() override { return target_.HoldDisplay(); }
  void ClearDisplay() override { target_.ClearDisplay(); }
  void ClearRows(int first, int last) override { target_.ClearRows(first, last); }
  void PutCell(int row, int column, uint8_t byte) override { target_.PutCell(row, column, byte); }
  void MoveCursor(int row, int column) override { target_.MoveCursor(row, column); }
  void ScrollUp(int last_row) override { target_.ScrollUp(last_row); }
  void SetCursorShape(host::CursorShape shape) override { target_.SetCursorShape(shape); }
  void Beep() override { target_.Beep(); }
  void QuietKeyboard() override { target_.QuietKeyboard(); }
  void EnterRawMode() override { target_.EnterRawMode(); }
  void LeaveRawMode() override { target_.LeaveRawMode(); }
  void RestoreKeyboard() override { target_.RestoreKeyboard(); }
  int ReadKey(int timeout_ms) override { return target_.ReadKey(timeout_ms); }
  void FlushKeyboard() override { target_.FlushKeyboard(); }

  // --- files
  host::SysResult OpenFile(const std::string& p, host::Access a) override { return target_.OpenFile(p, a); }
  host::SysResult CreateFile(const std::string& p) override { return target_.CreateFile(p); }
  host::SysResult ReadFile(int fd, uint8_t* b, size_t n) override { return target_.ReadFile(fd, b, n); }
  host::SysResult WriteFile(int fd, const uint8_t* b, size_t n) override { return target_.WriteFile(fd, b, n); }
  // Handed on as a call of its own, not built from SeekFile and ReadFile: a derived class that
  // changes only those two does not affect reads made here.
  host::SysResult ReadFileAt(int fd, int64_t o, uint8_t* b, size_t n) override {
    return target_.ReadFileAt(fd, o, b, n);
  }
  // Likewise separate from WriteFile, so a derived class that counts or fails writes has to
  // override both.
  host::SysResult WriteFileGathered(int fd, std::span<const std::string_view> pieces) override {
    return target_.WriteFileGathered(fd, pieces);
  }
  host::SysResult LockFile(int fd) override { return target_.LockFile(fd); }
  size_t DiskWriteBlock(size_t block) override { return target_.DiskWriteBlock(block); }
  int ConcurrentReaders() override { return target_.ConcurrentReaders(); }
  host::SysResult SeekFile(int fd, int64_t o, host::Whence w) override { return target_.SeekFile(fd, o, w); }
  host::SysResult CloseFile(int fd) override { return target_.CloseFile(fd); }
  host::SysResult RemoveFile(const std::string& p) override { return target_.RemoveFile(p); }
  // The target fills the caller's FileInfo directly; a derived class can adjust it after the base
  // call returns.
  host::SysResult Status(const std::string& p, host::FileInfo& i) override { return target_.Status(p, i); }
  host::SysResult LinkStatus(const std::string& p, host::FileInfo& i) override { return target_.LinkStatus(p, i); }
  host::SysResult StatusOf(int fd, host::FileInfo& i) override { return target_.StatusOf(fd, i); }
  host::SysResult StandardOutputStatus(host::FileInfo& i) override { return target_.StandardOutputStatus(i); }
  host::SysResult ReadLink(const std::string& p, std::string& t) override { return target_.ReadLink(p, t); }
  bool LeadsToOpenStream(const std::string& p) override { return target_.LeadsToOpenStream(p); }
  host::SysResult ListDirectory(const std::string& p, std::vector<std::string>& n) override {
    return target_.ListDirectory(p, n);
  }
  host::SysResult CurrentDirectory(std::string& p) override { return target_.CurrentDirectory(p); }
  char CurrentDrive() override { return target_.CurrentDrive(); }
  std::optional<std::string> DriveRoot(char letter) override { return target_.DriveRoot(letter); }
  bool HasShareNames() override { return target_.HasShareNames(); }
  host::SysResult DriveDirectory(char letter, std::string& p) override { return target_.DriveDirectory(letter, p); }
  host::SysResult ConfigureSerial(int fd, std::string_view o) override { return target_.ConfigureSerial(fd, o); }

 protected:
  // Calls the target's Exit and not its ExitProcess, so whatever Exit does besides ending the
  // process is done on the wrapped host too.
  void ExitProcess(int code) override { target_.Exit(code); }
  void ExitBySignal(int fallback_code) override { target_.ExitByStopSignal(fallback_code); }

 private:
  // Must stay declared before target_: members are initialised in declaration order, and the
  // owning constructor binds target_ to *owned_. With the order reversed it would dereference a
  // pointer not yet set. That constructor also needs a non-null pointer.
  std::unique_ptr<host::Host> owned_;
  // Being a reference, it is bound once and cannot be pointed at another host later.
  host::Host& target_;
};

}  // namespace varno1::testing
