// The services of the operating system that the tool uses, behind one interface.
//
// Everything above this layer speaks in terms of these calls: standard streams, the display
// (a grid of cells with a cursor), the keyboard, files and the process. `PosixHost` and
// `Win32Host` implement it on their systems; tests substitute their own to script a terminal
// or to make a call fail.
//
// Failures are reported in `SysResult` as a `SystemError`, the system's own number with the
// system it comes from; mapping them to the tool's numbered errors is the runtime's business,
// in one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace varno1::host {

// The system whose numbering a refusal is in.
enum class ErrorOrigin : uint8_t {
  kNone,         // no refusal: the call succeeded
  kStopRequest,  // no refusal either: a stop request cut the call short
  kPosix,        // an errno value
  kWin32,        // a GetLastError value
};

// A refusal by the system, in the numbering of the system it comes from. Each host's table
// (`ClassifyError`) reads only its own system's numbers.
struct SystemError {
  ErrorOrigin origin = ErrorOrigin::kNone;
  int number = 0;

  static constexpr SystemError Posix(int errno_value) { return {ErrorOrigin::kPosix, errno_value}; }
  static constexpr SystemError Win32(uint32_t last_error) {
    return {ErrorOrigin::kWin32, static_cast<int>(last_error)};
  }
  // A number of the system this build runs on, where only the number travelled (the scan
  // carries a failed read's number without the host's types).
  static constexpr SystemError OfThisSystem(int number) {
#ifdef _WIN32
    return Win32(static_cast<uint32_t>(number));
#else
    return Posix(number);
#endif
  }
  friend constexpr bool operator==(const SystemError&, const SystemError&) = default;
};

// What a system call gave: a value (a count, a position, a descriptor) or a refusal.
struct [[nodiscard]] SysResult {
  int64_t value = 0;
  SystemError error;  // of origin kNone when the call succeeded

  bool ok() const { return error.origin == ErrorOrigin::kNone; }
  // A call that a stop request (`Host::ConsumeStopRequest`) cut short: no refusal of the system, so
  // it is never mapped to an error number; the caller ends the run as the request says.
  bool interrupted() const { return error.origin == ErrorOrigin::kStopRequest; }
  static SysResult Value(int64_t v) { return {v, {}}; }
  static SysResult Error(SystemError e) { return {-1, e}; }
  static SysResult Interrupted() { return {-1, {ErrorOrigin::kStopRequest, 0}}; }
};

struct WindowSize {
  int columns = 80;
  int rows = 25;
};

enum class CursorShape { kHidden, kUnderline, kBlock };

// Whether the run may draw on the display now. `regained`: it may again after a time it might
// not (stopped, in the background, or not yet taken over): the display has been taken over
// anew, and the cursor stands at the start of a fresh line on the last row of the text view,
// below what the display showed before.
struct DisplayHold {
  bool held = false;
  bool regained = false;
};

enum class FileType { kRegular, kDirectory, kOther };

struct FileInfo {
  FileType type = FileType::kRegular;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  bool writable = false;  // any write-permission bit set
  bool is_symlink = false;  // only from LinkStatus
  bool is_fifo = false;     // a named pipe (of type kOther)
  // Only from StatusOf: a pipe, FIFO, socket or a character device that is neither a terminal
  // nor a printer. Such a stream moves data in blocks; the other devices a byte per call.
  bool stream = false;
};

// What a signal from outside asks of the run.
enum class StopRequest {
  kNone,
  kBreak,  // the break (Ctrl-C): the break report, then death by the signal
  kEnd,    // end cleanly without a word (SIGTERM, SIGHUP), then death by the signal
};

enum class Access { kRead, kWrite, kReadWrite };
enum class Whence { kStart, kCurrent, kEnd };

// Standard key codes the terminal decoder produces beyond single bytes.
enum Key : int {
  kKeyNone = -1,  // no key arrived within the wait
  kKeyGone = -2,   // the keyboard is gone (end of input, hang-up)
  kKeyInterrupted = -3,  // a stop request came while waiting (`Host::ConsumeStopRequest`)
  kKeyResumed = -4,      // the process was continued after a stop: the terminal is the tool's
                         // again, but what the display showed may have been written over
  kKeyFirstNamed = 0x100,
  kKeyUp = 0x100,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyHome,
  kKeyEndOfLine,
  kKeyInsert,
  kKeyDelete,
  kKeyCtrlLeft,
  kKeyCtrlRight,
  kKeyCtrlHome,
  kKeyCtrlEnd,
  kKeyPageUp,
  kKeyPageDown,
  kKeyF1,  // F1 to F12 follow in order
  kKeyF12 = kKeyF1 + 11,
  kKeyAltLetter,  // Alt with any letter
  kKeyUnknown,    // a sequence the decoder did not recognise
};

class Host {
 public:
  virtual ~Host() = default;

  // --- process ------------------------------------------------------------------------------
  // The text after the program name, as the command line handed it over.
  virtual std::string_view RawCommandTail() = 0;
  virtual std::optional<std::string> GetEnvironment(const char* name) = 0;
  // The break (SIGINT) and the ending signals (SIGTERM, SIGHUP) become stop requests that the
  // run takes at well-defined points; SIGQUIT and a stop (SIGTSTP) put the terminal back first,
  // and a continued process takes it over again. A broken pipe does not disturb the run.
  // Calls that wait are cut short by a stop request (`SysResult::interrupted`, kKeyInterrupted)
  // and resumed after any other signal. A signal whose handler the system refuses keeps its
  // default action.
  virtual void InstallSignalHandlers() = 0;
  // The stop request that came since the last call (an ending signal outranks the break),
  // which from then on no longer cuts waits short.
  virtual StopRequest ConsumeStopRequest() { return StopRequest::kNone; }
  // Ends the process. Every byte written before is out by then.
  [[noreturn]] void Exit(int code) {
    ExitProcess(code);
    std::abort();  // an implementation that came back has broken its contract
  }
  // Ends the process by the signal behind the stop request taken last, as if it had not been
  // handled, so that a shell sees 128 + its number; with `fallback_code` when there is none.
  [[noreturn]] void ExitByStopSignal(int fallback_code) {
    ExitBySignal(fallback_code);
    std::abort();
  }

  // --- standard streams ---------------------------------------------------------------------
  virtual bool StdinIsTerminal() = 0;
  virtual bool StdoutIsTerminal() = 0;
  // Bytes to standard output; what the system makes of them is not examined. They may wait in
  // a buffer, but every call of the host that can wait flushes it first.
  virtual void WriteStdout(std::string_view bytes) = 0;
  // Everything written to standard output and the display so far goes out now.
  virtual void FlushOutput() {}
  // One byte of redirected standard input, -1 at its end (or on any failure), or
  // kKeyInterrupted when a stop request came first.
  virtual int ReadStdinByte() = 0;

  // --- display (the terminal, when there is one) --------------------------------------------
  virtual bool HasDisplay() = 0;
  virtual WindowSize DisplaySize() = 0;
  // Takes the display over for the run: no auto-wrap, rows 1..rows-1 scroll, cursor hidden.
  // A host whose display can belong to another program for a time takes it when it may.
  virtual void BeginDisplay() = 0;
  // Puts back what BeginDisplay changed, leaving the text and the cursor where they stand.
  virtual void EndDisplay() = 0;
  // Asked before drawing; the calls that draw do nothing while the display is not held.
  virtual DisplayHold HoldDisplay() { return {HasDisplay(), false}; }
  virtual void ClearDisplay() = 0;                       // every cell, cursor to 1,1
  virtual void ClearRows(int first, int last) = 0;       // rows first..last blank
  virtual void PutCell(int row, int column, uint8_t byte) = 0;  // show one byte, no cursor model
  virtual void MoveCursor(int row, int column) = 0;
  virtual void ScrollUp(int last_row) = 0;               // rows 1..last_row up by one
  virtual void SetCursorShape(CursorShape shape) = 0;
  virtual void Beep() = 0;                               // the byte 7 to standard output

  // --- keyboard (the terminal) --------------------------------------------------------------
  // For the run, the terminal stops echoing keys but keeps its signal keys (no `^C` shows).
  virtual void QuietKeyboard() {}
  virtual void EnterRawMode() = 0;  // idempotent
  virtual void LeaveRawMode() = 0;  // idempotent; back to the settings of the run
  // Puts back the settings the terminal had before the run; idempotent.
  virtual void RestoreKeyboard() {}
  // The next key: a byte 0..255 or a named `Key`; kKeyNone when timeout_ms passes first
  // (a negative timeout waits without limit); kKeyGone when the terminal is gone;
  // kKeyInterrupted or kKeyResumed when a signal cut the wait short.
  virtual int ReadKey(int timeout_ms) = 0;
  virtual void FlushKeyboard() = 0;  // discards keys typed ahead

  // --- files ----------------------------------------------------------------------------------
  // A FIFO is opened as POSIX tools open it, waiting for its other end; nothing else waits at
  // opening (a serial port not for its carrier). Reading and writing wait as usual.
  virtual SysResult OpenFile(const std::string& path, Access access) = 0;
  // A new, empty, plain file; EEXIST when the name is taken. A symbolic link that leads nowhere
  // gets its target made, as a shell's redirection does.
  virtual SysResult CreateFile(const std::string& path) = 0;
  virtual SysResult ReadFile(int fd, uint8_t* buffer, size_t size) = 0;
  virtual SysResult WriteFile(int fd, const uint8_t* bytes, size_t size) = 0;
  // Reads at `offset` without moving the descriptor's position. Several threads may call it at
  // once when ConcurrentReaders() is above 1; nothing else of the host is for other threads.
  virtual SysResult ReadFileAt(int fd, int64_t offset, uint8_t* buffer, size_t size) = 0;
  // One write of the pieces in order, with the result of one WriteFile of all of them.
  virtual SysResult WriteFileGathered(int fd, std::span<const std::string_view> pieces);
  // Holds the whole file exclusively, without waiting, in both of the system's kinds of advisory
  // lock, so that a program using either kind sees it taken. EAGAIN when another holds either;
  // a file system that keeps no locks gives success. Closing the descriptor lets them go.
  virtual SysResult LockFile(int fd) = 0;
  // The buffer for writes to a disk file, given the block that disk files otherwise move in.
  virtual size_t DiskWriteBlock(size_t block) { return block; }
  // How many threads may read files at once through ReadFileAt.
  virtual int ConcurrentReaders() { return 1; }
  // Runs `work` on a thread of its own; nothing when the system has no room for another. A thread
  // dropped unjoined ends the process.
  [[nodiscard]] virtual std::optional<std::thread> StartThread(std::function<void()> work);
  virtual SysResult SeekFile(int fd, int64_t offset, Whence whence) = 0;
  virtual SysResult CloseFile(int fd) = 0;
  virtual SysResult RemoveFile(const std::string& path) = 0;
  virtual SysResult Status(const std::string& path, FileInfo& info) = 0;      // follows links
  virtual SysResult LinkStatus(const std::string& path, FileInfo& info) = 0;  // does not
  virtual SysResult StatusOf(int fd, FileInfo& info) = 0;
  // What standard output writes to; a refusal when it is closed.
  virtual SysResult StandardOutputStatus(FileInfo& info) = 0;
  // The text of a symbolic link, as stored.
  virtual SysResult ReadLink(const std::string& path, std::string& target) = 0;
  // Whether `path`, followed link by link, leads to an open stream of a process (as a name
  // through one of its descriptors does) rather than to an entry of a directory; not when it
  // cannot be followed to its end. A host without such names keeps this default.
  virtual bool LeadsToOpenStream(const std::string& path);
  virtual SysResult ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
  virtual SysResult CurrentDirectory(std::string& path) = 0;

  // --- drives ---------------------------------------------------------------------------------
  // A host without drives of its own has the one drive C:, whose root is "/"; these defaults say
  // so. Drive letters here are capitals.
  // The drive of the current directory, which a name without a drive is on; '\0' when that
  // directory is on a network share, which then stands for the drive.
  virtual char CurrentDrive() { return 'C'; }
  // What the host paths of a drive begin with before their first "/" ("" for the root "/"
  // itself, "D:" for "D:/dir", "//srv/share" for the share of '\0'); nothing when the system
  // has no such drive.
  virtual std::optional<std::string> DriveRoot(char letter);
  // Whether a name that begins with two separators would name a network share here: the
  // tool's names have no such form, and such a name is refused.
  virtual bool HasShareNames() { return false; }
  // The current directory of a drive that DriveRoot knows, below its root, as "/dir/sub".
  virtual SysResult DriveDirectory(char letter, std::string& path);
  // Raw transfer on a serial port, with "speed,parity,data,stop" options (EINVAL for options
  // the port cannot take).
  virtual SysResult ConfigureSerial(int fd, std::string_view options) = 0;

 protected:
  virtual void ExitProcess(int code) = 0;
  virtual void ExitBySignal(int fallback_code) { ExitProcess(fallback_code); }
};

}  // namespace varno1::host
