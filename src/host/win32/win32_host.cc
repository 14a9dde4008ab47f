/*
 * Joins console, standard streams, files and stop requests into one host, mostly by forwarding to
 * the members that do the work. Standard output collects in `pending_`, and the order of output
 * rests on flushing: drawing calls send `pending_` out first, while WriteStdout flushes the
 * console before it appends. Reads of standard input, files and keys flush both sides before they
 * may wait. The console, the files and the control handler share `stops_`, through which a waiting
 * read is cut short.
 */
#include "host/win32/win32_host.h"

#include <algorithm>
#include <bit>

#include "host/command_line.h"
#include "host/processors.h"
#include "host/win32/win32_control_handler.h"

namespace varno1::host {
namespace {

void WriteAll(HANDLE handle, const char* bytes, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // Each call is capped at 1 MiB, which also keeps the cast to DWORD from truncating; the loop
    // carries on after a partial write.
    if (!::WriteFile(handle, bytes, static_cast<DWORD>(std::min<size_t>(size, 1 << 20)), &written, nullptr) ||
        written == 0) {
      return;  // not examined: the bytes are lost
    }
    bytes += written;
    size -= written;
  }
}

bool IsConsole(DWORD standard) {
  DWORD mode = 0;
  // The call fails for a file or a pipe, so redirected streams do not count as terminals.
  return GetConsoleMode(GetStdHandle(standard), &mode) != 0;
}

}  // namespace

Win32Host::Win32Host() : command_tail_(CommandTailAfterProgram(GetCommandLineA())), files_(stops_) {
  AttachControlHandler(console_, stops_);
}

Win32Host::~Win32Host() {
  Flush();
  DetachControlHandler();
}

std::optional<std::string> Win32Host::GetEnvironment(const char* name) {
  // With no buffer the size includes the closing NUL, so a variable set to nothing gives 1 and
  // only a failure gives 0. For "abc" this is 4, and the second call returns 3, which trims the
  // NUL off.
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::string value(size, '\0');
  DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(length);
  return value;
}

void Win32Host::InstallSignalHandlers() { InstallControlHandler(); }

void Win32Host::ExitProcess(int code) {
  // The system call does not unwind the stack, so the destructor's flush cannot be relied on here.
  Flush();
  ::ExitProcess(static_cast<UINT>(code));
}

bool Win32Host::StdinIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool Win32Host::StdoutIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

void Win32Host::WriteStdout(std::string_view bytes) {
  console_.Flush();
  pending_.append(bytes);
  if (pending_.size() >= 4096) FlushStdout();
}

// A stop request that comes while the read waits (a quiet pipe) cancels it.
int Win32Host::ReadStdinByte() {
  Flush();
  if (!stops_.BeginWait()) return kKeyInterrupted;
  unsigned char byte = 0;
  DWORD read = 0;
  BOOL done = ::ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr);
  // Taken before EndWait, whose own calls could replace the thread's last error.
  DWORD error = done ? 0 : GetLastError();
  stops_.EndWait();
  if (error == ERROR_OPERATION_ABORTED) return kKeyInterrupted;
  // A successful read of no bytes is the end of the input and gives -1, as a failure does.
  if (!done || read != 1) return -1;
  return byte;
}

// A stream may wait for its data: what the screen says is out first.
SysResult Win32Host::ReadFile(int fd, uint8_t* buffer, size_t size) {
  Flush();
  SysResult read = files_.Read(fd, buffer, size);
  if (read.interrupted()) console_.NoteReadCutShort();
  return read;
}

void Win32Host::BeginDisplay() {
  FlushStdout();
  console_.Begin();
}

void Win32Host::EndDisplay() {
  FlushStdout();
  console_.End();
}

void Win32Host::ClearDisplay() {
  FlushStdout();
  console_.Clear();
}

void Win32Host::ClearRows(int first, int last) {
  FlushStdout();
  console_.ClearRows(first, last);
}

void Win32Host::PutCell(int row, int column, uint8_t byte) {
  FlushStdout();
  console_.PutCell(row, column, byte);
}

void Win32Host::MoveCursor(int row, int column) {
  FlushStdout();
  console_.MoveCursor(row, column);
}

void Win32Host::ScrollUp(int last_row) {
  FlushStdout();
  console_.ScrollUp(last_row);
}

void Win32Host::SetCursorShape(CursorShape shape) {
  FlushStdout();
  console_.SetCursorShape(shape);
}

void Win32Host::LeaveRawMode() {
  Flush();
  console_.LeaveRawMode();
}

int Win32Host::ReadKey(int timeout_ms) {
  Flush();
  return console_.ReadKey(timeout_ms, stops_.wake());
}

// One reader for each processor the process may run on.
int UsableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  // Each set bit is one processor: a mask of 1011 in binary gives 3.
  return std::popcount(static_cast<uint64_t>(process));
}

int Win32Host::ConcurrentReaders() { return UsableProcessors(); }

SysResult Win32Host::StandardOutputStatus(FileInfo& info) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // A process without a standard output gets a null handle, not INVALID_HANDLE_VALUE.
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  }
  return StatusOfHandle(output, info);
}

void Win32Host::FlushStdout() {
  if (pending_.empty()) return;
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), pending_.data(), pending_.size());
  pending_.clear();
}

void Win32Host::Flush() {
  FlushStdout();
  console_.Flush();
}

}  // namespace varno1::host
