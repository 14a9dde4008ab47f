// A scripted host for unit tests: the process and terminal facets are scripted (standard
// streams in memory, a display kept as a grid of cells, keys from a list), and the file calls
// and thread starts go to the system's host. Its files are those of a host without drives of
// its own, read by one thread unless a test sets more. Exit throws `RunEnded`, so a test can
// run the tool's code up to its end and look at what it left.
#pragma once

#include <cerrno>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/system_host.h"
#include "unit/host_wrapper.h"

namespace varno1::testing {

struct RunEnded {
  int exit_code;
  bool by_signal = false;  // the process would have ended by the signal of a stop request
};

class FakeHost : public HostWrapper {
 public:
  FakeHost() : HostWrapper(host::MakeSystemHost(0, nullptr)) {}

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
  int concurrent_readers = 1;

  // --- what a test looks at
  std::string stdout_bytes;
  // Empty until BeginDisplay or ClearDisplay fills it from `size`, so a test sets `size` before
  // the tool takes the display.
  std::vector<std::string> screen;  // rows 1..H as strings of W bytes
  int cursor_row = 1;
  int cursor_column = 1;
  bool display_taken = false;
  bool raw = false;
  host::CursorShape cursor_shape = host::CursorShape::kHidden;
  int keyboard_flushes = 0;
  int beeps = 0;

  // Rows count from 1; a row outside the grid, or a call before the grid exists, throws
  // std::out_of_range.
  std::string Row(int row) const { return screen.at(static_cast<size_t>(row - 1)); }

  // --- process and terminal: every call scripted, none reaches the system's terminal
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
  void FlushOutput() override {}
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

  void QuietKeyboard() override {}
  void EnterRawMode() override { raw = true; }
  void LeaveRawMode() override { raw = false; }
  void RestoreKeyboard() override {}
  int ReadKey(int) override {
    if (keys.empty()) return host::kKeyGone;
    int key = keys.front();
    keys.pop_front();
    return key;
  }
  void FlushKeyboard() override { ++keyboard_flushes; }

  // --- files: the system's, as a host without drives and with a write block of the disk's
  host::SysResult StandardOutputStatus(host::FileInfo& i) override {
    if (!stdout_file) return host::SysResult::Error(host::SystemError::OfThisSystem(EBADF));
    i = *stdout_file;
    return host::SysResult::Value(0);
  }
  // Joined into one WriteFile, which a test host may count or fail.
  host::SysResult WriteFileGathered(int fd, std::span<const std::string_view> pieces) override {
    return FileHost::WriteFileGathered(fd, pieces);
  }
  size_t DiskWriteBlock(size_t block) override { return block; }
  int ConcurrentReaders() override { return concurrent_readers; }
  char CurrentDrive() override { return FileHost::CurrentDrive(); }
  std::optional<std::string> DriveRoot(char letter) override { return FileHost::DriveRoot(letter); }
  bool HasShareNames() override { return FileHost::HasShareNames(); }
  host::SysResult DriveDirectory(char letter, std::string& p) override { return FileHost::DriveDirectory(letter, p); }

 protected:
  // The exception unwinds the tool's frames and runs their destructors, which ending the process
  // would not do. It must pass through no noexcept function, or std::terminate is called before
  // the test can catch it.
  void ExitProcess(int code) override { throw RunEnded{code}; }
  void ExitBySignal(int code) override { throw RunEnded{code, true}; }

 private:
  size_t stdin_pos_ = 0;
};

}  // namespace varno1::testing
