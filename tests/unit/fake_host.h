// A scripted host for unit tests: standard streams in memory, a display kept as a grid of
// cells, keys from a list, and files passed through to the real system. Exit throws
// `RunEnded`, so a test can run the tool's code up to its end and look at what it left.
#pragma once

#include <cerrno>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/system_host.h"

namespace varno1::testing {

struct RunEnded {
  int exit_code;
  bool by_signal = false;  // the process would have ended by the signal of a stop request
};

class FakeHost : public host::Host {
 public:
  FakeHost() : files_(*system_host_) {}

  // --- what a test sets up
  std::string command_tail;
  std::map<std::string, std::string> environment;
  bool stdin_is_terminal = false;
  bool stdout_is_terminal = false;
  bool has_display = false;
  // The display belongs to another program for now (the run is in the background); once it is
  // held again, `display_regained` has it taken anew at the next look.
  bool display_lent = false;
  bool display_regained = false;
  std::optional<host::FileInfo> stdout_file;  // what standard output writes to; none: closed
  host::WindowSize size{80, 25};
  std::string stdin_bytes;
  std::deque<int> keys;
  host::StopRequest stop_request = host::StopRequest::kNone;  // taken once

  // --- what a test looks at
  std::string stdout_bytes;
  std::vector<std::string> screen;  // rows 1..H as strings of W bytes
  int cursor_row = 1;
  int cursor_column = 1;
  bool display_taken = false;
  bool raw = false;
  host::CursorShape cursor_shape = host::CursorShape::kHidden;
  int keyboard_flushes = 0;
  int beeps = 0;

  std::string Row(int row) const { return screen.at(static_cast<size_t>(row - 1)); }

  std::string_view RawCommandTail() override { return command_tail; }
  std::optional<std::string> GetEnvironment(const char* name) override {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
  void InstallSignalHandlers() override {}
  host::StopRequest ConsumeStopRequest() override { return std::exchange(stop_request, host::StopRequest::kNone); }

  bool StdinIsTerminal() override { return stdin_is_terminal; }
  bool StdoutIsTerminal() override { return stdout_is_terminal; }
  void WriteStdout(std::string_view bytes) override { stdout_bytes.append(bytes); }
  int ReadStdinByte() override {
    if (stdin_pos_ >= stdin_bytes.size()) return -1;
    return static_cast<unsigned char>(stdin_bytes[stdin_pos_++]);
  }

  bool HasDisplay() override { return has_display; }
  host::WindowSize DisplaySize() override { return size; }
  void BeginDisplay() override {
    display_taken = true;
    ClearDisplay();
  }
  void EndDisplay() override { display_taken = false; }
  host::DisplayHold HoldDisplay() override {
    if (!has_display || display_lent) return {};
    return {true, std::exchange(display_regained, false)};
  }
  void ClearDisplay() override {
    screen.assign(static_cast<size_t>(size.rows), std::string(static_cast<size_t>(size.columns), ' '));
    cursor_row = cursor_column = 1;
  }
  void ClearRows(int first, int last) override {
    for (int r = first; r <= last; ++r) screen[static_cast<size_t>(r - 1)].assign(static_cast<size_t>(size.columns), ' ');
  }
  void PutCell(int row, int column, uint8_t byte) override {
    screen.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1)) = static_cast<char>(byte);
  }
  void MoveCursor(int row, int column) override {
    cursor_row = row;
    cursor_column = column;
  }
  void ScrollUp(int last_row) override {
    screen.erase(screen.begin());
    screen.insert(screen.begin() + (last_row - 1), std::string(static_cast<size_t>(size.columns), ' '));
  }
  void SetCursorShape(host::CursorShape shape) override { cursor_shape = shape; }
  void Beep() override {
    ++beeps;
    WriteStdout("\a");
  }

  void EnterRawMode() override { raw = true; }
  void LeaveRawMode() override { raw = false; }
  int ReadKey(int) override {
    if (keys.empty()) return host::kKeyGone;
    int key = keys.front();
    keys.pop_front();
    return key;
  }
  void FlushKeyboard() override { ++keyboard_flushes; }

  host::SysResult OpenFile(const std::string& p, host::Access a) override { return files_.OpenFile(p, a); }
  host::SysResult CreateFile(const std::string& p) override { return files_.CreateFile(p); }
  host::SysResult ReadFile(int fd, uint8_t* b, size_t n) override { return files_.ReadFile(fd, b, n); }
  host::SysResult WriteFile(int fd, const uint8_t* b, size_t n) override { return files_.WriteFile(fd, b, n); }
  host::SysResult ReadFileAt(int fd, int64_t o, uint8_t* b, size_t n) override { return files_.ReadFileAt(fd, o, b, n); }
  host::SysResult SeekFile(int fd, int64_t o, host::Whence w) override { return files_.SeekFile(fd, o, w); }
  host::SysResult CloseFile(int fd) override { return files_.CloseFile(fd); }
  host::SysResult RemoveFile(const std::string& p) override { return files_.RemoveFile(p); }
  host::SysResult Status(const std::string& p, host::FileInfo& i) override { return files_.Status(p, i); }
  host::SysResult LinkStatus(const std::string& p, host::FileInfo& i) override { return files_.LinkStatus(p, i); }
  host::SysResult StatusOf(int fd, host::FileInfo& i) override { return files_.StatusOf(fd, i); }
  host::SysResult StandardOutputStatus(host::FileInfo& i) override {
    if (!stdout_file) return host::SysResult::Error(host::SystemError::OfThisSystem(EBADF));
    i = *stdout_file;
    return host::SysResult::Value(0);
  }
  host::SysResult ReadLink(const std::string& p, std::string& t) override { return files_.ReadLink(p, t); }
  bool LeadsToOpenStream(const std::string& p) override { return files_.LeadsToOpenStream(p); }
  host::SysResult LockFile(int fd) override { return files_.LockFile(fd); }
  host::SysResult ListDirectory(const std::string& p, std::vector<std::string>& n) override { return files_.ListDirectory(p, n); }
  host::SysResult CurrentDirectory(std::string& p) override { return files_.CurrentDirectory(p); }
  host::SysResult ConfigureSerial(int fd, std::string_view o) override { return files_.ConfigureSerial(fd, o); }

 protected:
  void ExitProcess(int code) override { throw RunEnded{code}; }
  void ExitBySignal(int code) override { throw RunEnded{code, true}; }

 private:
  std::unique_ptr<host::Host> system_host_ = host::MakeSystemHost(0, nullptr);
  host::Host& files_;
  size_t stdin_pos_ = 0;
};

}  // namespace varno1::testing
