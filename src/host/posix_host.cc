#include "host/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "host/cpu_quota.h"
#include "host/serial_options.h"

namespace varno1::host {
namespace {

// What the signal handlers know of the terminal. The main thread writes a setting first and
// the descriptor that makes a handler use it after, with a signal fence between, so that a
// handler never reads a setting half written.
volatile sig_atomic_t g_keyboard_fd = -1;  // the keyboard's settings are the run's
struct termios g_keyboard_before;          // the settings found at the start of the run
struct termios g_keyboard_run[2];          // the settings the run uses now: the one at...
volatile sig_atomic_t g_keyboard_run_slot = 0;  // ...this index
volatile sig_atomic_t g_display_fd = -1;        // the display is taken over
char g_display_take[64];                        // the sequence that takes it over again
volatile sig_atomic_t g_display_take_size = 0;

// The stop request not yet taken: the signal behind it, 0 for none. A continue after a stop
// is noted for the reader of keys, which then has the line redrawn.
volatile sig_atomic_t g_stop_signal = 0;
volatile sig_atomic_t g_resumed = 0;

// A refusal in errno's numbering.
SysResult Refused(int errno_value) { return SysResult::Error(SystemError::Posix(errno_value)); }

// As the system's own limit on the links one name may pass through.
constexpr int kMaxLinksFollowed = 40;

constexpr char kDisplayReset[] = "\0337\033[r\0338\033[?7h\033[0 q\033[?25h";
// The display taken over again after a stop: the cursor goes back where the tool left it.
constexpr char kCursorBack[] = "\0338";

void WriteFromHandler(int fd, const char* bytes, size_t size) {
  ssize_t ignored = write(fd, bytes, size);
  (void)ignored;  // a handler has no one to tell
}

// Async-signal-safe: the terminal as it was found.
void PutTerminalBack() {
  if (g_keyboard_fd >= 0) tcsetattr(g_keyboard_fd, TCSANOW, &g_keyboard_before);
  if (g_display_fd >= 0) WriteFromHandler(g_display_fd, kDisplayReset, sizeof kDisplayReset - 1);
}

bool InForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// Async-signal-safe: the terminal as the run uses it. Not from the background, where a change
// of the terminal would stop the process again.
void ReclaimTerminal() {
  int keyboard = g_keyboard_fd;
  if (keyboard >= 0 && InForeground(keyboard)) {
    tcsetattr(keyboard, TCSANOW, &g_keyboard_run[g_keyboard_run_slot]);
  }
  int display = g_display_fd;
  if (display >= 0 && InForeground(display)) {
    WriteFromHandler(display, g_display_take, static_cast<size_t>(g_display_take_size));
    WriteFromHandler(display, kCursorBack, sizeof kCursorBack - 1);
  }
}

void NoteStopRequest(int signal_number) {
  // An ending signal outranks the break; the first of either kind is kept.
  if (g_stop_signal == 0 || (g_stop_signal == SIGINT && signal_number != SIGINT)) {
    g_stop_signal = signal_number;
  }
}

void SetDefaultAction(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The signal again, with its default action.
void RaiseByDefault(int signal_number) {
  SetDefaultAction(signal_number);
  Unblock(signal_number);
  raise(signal_number);
}

void QuitProcess(int signal_number) {
  PutTerminalBack();
  RaiseByDefault(signal_number);
}

bool Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting call returns, and the request is taken
  return sigaction(signal_number, &action, nullptr) == 0;
}

// The process stops with the terminal put back; when it is continued, the handler of SIGCONT
// has taken the terminal over again, and this one is in place for the next stop.
void StopProcess(int signal_number) {
  int saved_errno = errno;
  PutTerminalBack();
  RaiseByDefault(signal_number);  // stops here until continued
  Handle(signal_number, StopProcess);
  errno = saved_errno;
}

void ContinueProcess(int) {
  int saved_errno = errno;
  ReclaimTerminal();
  g_resumed = 1;
  errno = saved_errno;
}

bool Ignore(int signal_number) { return Handle(signal_number, SIG_IGN); }

// A shell starts a command in the background with the keyboard's signals ignored, so that
// they reach only the command in the foreground: such a signal stays ignored.
bool IgnoredFromTheStart(int signal_number) {
  struct sigaction found {};
  return sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // not examined: the bytes are lost
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

bool StopRequested() { return g_stop_signal != 0; }

// A call that a signal cut short: the stop request is taken, any other signal resumes it.
bool TakesInterruption() { return errno == EINTR && StopRequested(); }

// Set once a stop request is taken: the run is ending by a signal.
bool g_stop_taken = false;

bool Stopping() { return StopRequested() || g_stop_taken; }

// A character device that is a printer: parallel ports and USB printers.
bool IsPrinter(const struct stat& st) {
  unsigned major_number = major(st.st_rdev);
  return major_number == 6 || (major_number == 180 && minor(st.st_rdev) < 16);
}

bool IsStream(int fd, const struct stat& st) {
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return true;
  return S_ISCHR(st.st_mode) && !isatty(fd) && !IsPrinter(st);
}

// A pipe holds 64 KiB by default: a writer of larger pieces then waits for every read, and
// the two processes take turns, each waking the other. A larger pipe lets the writer run ahead
// while the scan reads. The system may refuse (a user's limit on pipe memory): the pipe stays.
void EnlargePipe(int fd) {
  constexpr int kPipeBytes = 1024 * 1024;
  int size = fcntl(fd, F_GETPIPE_SZ);
  if (size >= 0 && size < kPipeBytes) fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

// A run that a signal is ending waits for no reader that has stopped reading: from then on a
// stream takes what it has room for at once. True when `fd` is such a stream.
bool StopWaitingForReader(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !IsStream(fd, st)) return false;
  int status = fcntl(fd, F_GETFL);
  return status >= 0 && fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0;
}

// The whole write, resumed after a signal and after a part taken. Fewer bytes only when the
// system refuses the rest (the disk is full): then the count of those it took. Once the run is
// being stopped, what a stream has no room for is dropped and counted as written, so that the
// stop never waits for a reader.
SysResult WriteWhole(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  bool stop_seen = false;  // the run was found being stopped, before one of the writes
  bool dropping = false;   // from then on the stream drops what it has no room for
  while (done < size) {
    if (!stop_seen && Stopping()) {
      stop_seen = true;
      dropping = StopWaitingForReader(fd);
    }
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && dropping) return SysResult::Value(static_cast<int64_t>(size));
    if (n < 0 && done == 0) return Refused(errno);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return SysResult::Value(static_cast<int64_t>(done));
}

SysResult FromCall(int64_t result) {
  return result < 0 ? Refused(errno) : SysResult::Value(result);
}

void FillInfo(const struct stat& st, FileInfo& info) {
  info.type = S_ISREG(st.st_mode)   ? FileType::kRegular
              : S_ISDIR(st.st_mode) ? FileType::kDirectory
                                    : FileType::kOther;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.size = st.st_size;
  info.writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  info.is_symlink = S_ISLNK(st.st_mode);
  info.is_fifo = S_ISFIFO(st.st_mode);
}

tcflag_t SerialDataBits(int bits) {
  switch (bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// The speeds a port can be set to; nothing for any other.
std::optional<speed_t> SerialSpeed(int speed) {
  static constexpr std::pair<int, speed_t> kSpeeds[] = {
      {75, B75},     {110, B110},   {150, B150},   {300, B300},     {600, B600},     {1200, B1200},
      {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},   {19200, B19200}, {38400, B38400},
  };
  for (const auto& [value, code] : kSpeeds) {
    if (value == speed) return code;
  }
  return std::nullopt;
}

// A file system without locks, or without one of the kinds, has nothing to hold.
bool KeepsNoLocks(int error) {
  return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

std::string CursorPosition(int row, int column) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

PosixHost::PosixHost(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_tail_ += ' ';
    command_tail_ += argv[i];
  }
  if (isatty(STDOUT_FILENO)) {
    display_fd_ = STDOUT_FILENO;
  } else {
    display_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    own_display_fd_ = display_fd_ >= 0;
  }
  keyboard_fd_ = isatty(STDIN_FILENO) ? STDIN_FILENO : display_fd_;
}

PosixHost::~PosixHost() {
  Flush();
  if (own_display_fd_) close(display_fd_);
}

std::optional<std::string> PosixHost::GetEnvironment(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Each handler that the system refuses leaves its signal as it was. Only when every signal
// that can end or stop the run puts the terminal back is the terminal's echo switched off for
// the run (a signal left to its default action would leave it off).
void PosixHost::InstallSignalHandlers() {
  bool guarded = Ignore(SIGPIPE);
  // A file-size limit then shows as a short write (disk full), not as a killed process.
  guarded = Ignore(SIGXFSZ) && guarded;
  guarded = (IgnoredFromTheStart(SIGINT) || Handle(SIGINT, NoteStopRequest)) && guarded;
  for (int signal_number : {SIGTERM, SIGHUP}) guarded = Handle(signal_number, NoteStopRequest) && guarded;
  guarded = (IgnoredFromTheStart(SIGQUIT) || Handle(SIGQUIT, QuitProcess)) && guarded;
  guarded = Handle(SIGTSTP, StopProcess) && guarded;
  terminal_guarded_ = Handle(SIGCONT, ContinueProcess) && guarded;
}

StopRequest PosixHost::ConsumeStopRequest() {
  int signal_number = g_stop_signal;
  if (signal_number == 0) return StopRequest::kNone;
  g_stop_signal = 0;
  g_stop_taken = true;
  taken_signal_ = signal_number;
  return signal_number == SIGINT ? StopRequest::kBreak : StopRequest::kEnd;
}

void PosixHost::ExitProcess(int code) {
  Flush();
  _exit(code);
}

void PosixHost::ExitBySignal(int fallback_code) {
  Flush();
  if (taken_signal_ != 0) RaiseByDefault(taken_signal_);
  _exit(fallback_code);
}

void PosixHost::FlushOutput() { Flush(); }

bool PosixHost::StdinIsTerminal() { return isatty(STDIN_FILENO) != 0; }
bool PosixHost::StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void PosixHost::WriteStdout(std::string_view bytes) {
  Emit(STDOUT_FILENO, bytes);
  if (STDOUT_FILENO == display_fd_) cursor_row_ = 0;  // the terminal moved it by itself
}

int PosixHost::ReadStdinByte() {
  Flush();
  unsigned char byte;
  for (;;) {
    if (StopRequested()) return kKeyInterrupted;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

WindowSize PosixHost::DisplaySize() {
  WindowSize size;
  struct winsize ws {};
  if (display_fd_ >= 0 && ioctl(display_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
      ws.ws_row > 1) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
  }
  width_ = size.columns;
  return size;
}

void PosixHost::BeginDisplay() {
  if (display_fd_ < 0) return;
  int rows = DisplaySize().rows;
  display_taken_ = true;
  std::string take = "\033[?7l\033[?25l\033[1;" + std::to_string(rows - 1) + "r";
  size_t size = std::min(take.size(), sizeof g_display_take);
  std::memcpy(g_display_take, take.data(), size);
  g_display_take_size = static_cast<sig_atomic_t>(size);
  std::atomic_signal_fence(std::memory_order_release);
  g_display_fd = display_fd_;
  Emit(display_fd_, take);
  cursor_row_ = 0;
}

void PosixHost::EndDisplay() {
  if (!display_taken_) return;
  display_taken_ = false;
  g_display_fd = -1;
  std::atomic_signal_fence(std::memory_order_release);
  Emit(display_fd_, kDisplayReset);
  Flush();
}

void PosixHost::ClearDisplay() {
  if (display_fd_ < 0) return;
  Emit(display_fd_, "\033[H\033[2J");
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void PosixHost::ClearRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    MoveTerminalCursor(row, 1);
    Emit(display_fd_, "\033[2K");
  }
}

void PosixHost::PutCell(int row, int column, uint8_t byte) {
  if (display_fd_ < 0) return;
  MoveTerminalCursor(row, column);
  // A control byte never reaches the terminal raw, so that no text can drive it.
  char shown = (byte < 0x20 || byte == 0x7F) ? '?' : static_cast<char>(byte);
  Emit(display_fd_, std::string_view(&shown, 1));
  cursor_column_ = std::min(column + 1, width_);
}

void PosixHost::MoveCursor(int row, int column) {
  if (display_fd_ < 0) return;
  MoveTerminalCursor(row, column);
}

void PosixHost::MoveTerminalCursor(int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  Emit(display_fd_, CursorPosition(row, column));
  cursor_row_ = row;
  cursor_column_ = column;
}

void PosixHost::ScrollUp(int last_row) {
  if (display_fd_ < 0) return;
  MoveTerminalCursor(last_row, 1);
  Emit(display_fd_, "\n");
  cursor_row_ = 0;
}

void PosixHost::SetCursorShape(CursorShape shape) {
  if (display_fd_ < 0) return;
  switch (shape) {
    case CursorShape::kHidden:
      Emit(display_fd_, "\033[?25l");
      break;
    case CursorShape::kUnderline:
      Emit(display_fd_, "\033[4 q\033[?25h");
      break;
    case CursorShape::kBlock:
      Emit(display_fd_, "\033[2 q\033[?25h");
      break;
  }
}

void PosixHost::Beep() { WriteStdout("\a"); }

// The settings of the run, derived from those found: echo off throughout, and while keys
// are read no line editing, no signal keys, no flow control and no translation either.
struct termios PosixHost::KeyboardSettings(KeyboardMode mode) const {
  struct termios settings = saved_keyboard_;
  if (mode == KeyboardMode::kAsFound) return settings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (mode == KeyboardMode::kQuiet) return settings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// The mode is noted only when the terminal took it. The handlers see the new settings before
// they see that the keyboard is the run's.
void PosixHost::SetKeyboardMode(KeyboardMode mode) {
  if (!saved_keyboard_valid_ || mode == keyboard_mode_) return;
  struct termios settings = KeyboardSettings(mode);
  int slot = g_keyboard_run_slot;
  g_keyboard_run[1 - slot] = settings;
  std::atomic_signal_fence(std::memory_order_release);
  g_keyboard_run_slot = 1 - slot;
  if (tcsetattr(keyboard_fd_, TCSANOW, &settings) != 0) {
    g_keyboard_run_slot = slot;  // still the settings in force
    return;
  }
  keyboard_mode_ = mode;
  if (mode == KeyboardMode::kAsFound) g_keyboard_fd = -1;
}

// The settings found are kept first, for every way back.
void PosixHost::ClaimKeyboard() {
  if (keyboard_fd_ < 0 || saved_keyboard_valid_) return;
  if (tcgetattr(keyboard_fd_, &saved_keyboard_) != 0) return;
  saved_keyboard_valid_ = true;
  g_keyboard_before = saved_keyboard_;
  g_keyboard_run[g_keyboard_run_slot] = saved_keyboard_;
  std::atomic_signal_fence(std::memory_order_release);
  g_keyboard_fd = keyboard_fd_;
}

void PosixHost::QuietKeyboard() {
  if (!terminal_guarded_) return;
  ClaimKeyboard();
  SetKeyboardMode(KeyboardMode::kQuiet);
}

void PosixHost::EnterRawMode() {
  ClaimKeyboard();
  SetKeyboardMode(KeyboardMode::kRaw);
}

void PosixHost::LeaveRawMode() {
  Flush();
  if (keyboard_mode_ != KeyboardMode::kRaw) return;
  SetKeyboardMode(terminal_guarded_ ? KeyboardMode::kQuiet : KeyboardMode::kAsFound);
}

void PosixHost::RestoreKeyboard() {
  Flush();
  SetKeyboardMode(KeyboardMode::kAsFound);
}

int PosixHost::ReadKeyboardByte(int timeout_ms) {
  Flush();
  if (keyboard_fd_ < 0) return kKeyGone;
  struct pollfd pfd {keyboard_fd_, POLLIN, 0};
  for (;;) {
    if (StopRequested()) return kKeyInterrupted;
    if (g_resumed != 0) {
      g_resumed = 0;
      cursor_row_ = 0;  // the terminal's cursor is where the tool's display put it back
      return kKeyResumed;
    }
    int ready = poll(&pfd, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return kKeyNone;
    if (ready < 0) return kKeyGone;
    unsigned char byte;
    ssize_t n = read(keyboard_fd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kKeyGone;
  }
}

int PosixHost::ReadKey(int timeout_ms) {
  return decoder_.Next([this](int timeout) { return ReadKeyboardByte(timeout); }, timeout_ms);
}

void PosixHost::FlushKeyboard() {
  decoder_.Reset();
  if (keyboard_fd_ >= 0) tcflush(keyboard_fd_, TCIFLUSH);
}

void PosixHost::Emit(int fd, std::string_view bytes) {
  if (fd != pending_fd_) {
    Flush();
    pending_fd_ = fd;
  }
  pending_.append(bytes);
  if (pending_.size() >= 4096) Flush();
}

void PosixHost::Flush() {
  if (pending_.empty()) return;
  WriteAll(pending_fd_, pending_.data(), pending_.size());
  pending_.clear();
}

// A FIFO waits for its other end, as every POSIX tool opens it; everything else is opened
// without waiting (a serial port not for its carrier) and then transfers wait as usual.
SysResult PosixHost::OpenFile(const std::string& path, Access access) {
  Flush();  // the other end may wait for what the screen says
  int flags = access == Access::kRead    ? O_RDONLY
              : access == Access::kWrite ? O_WRONLY
                                         : O_RDWR;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    SysResult opened = OpenWaiting(path, flags);
    if (opened.ok() && access == Access::kRead) EnlargePipe(static_cast<int>(opened.value));
    return opened;
  }
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Refused(errno);
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    int error = errno;
    close(fd);
    return Refused(error);
  }
  return SysResult::Value(fd);
}

SysResult PosixHost::OpenWaiting(const std::string& path, int flags) {
  for (;;) {
    if (StopRequested()) return SysResult::Interrupted();
    int fd = open(path.c_str(), flags | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return SysResult::Value(fd);
    if (TakesInterruption()) return SysResult::Interrupted();
    if (errno != EINTR) return Refused(errno);
  }
}

// O_EXCL refuses a symbolic link even when it leads nowhere, so such a link is followed by hand
// to the name it leads to, which is made. Any other name that is taken stays EEXIST.
SysResult PosixHost::CreateFile(const std::string& path) {
  std::string name = path;
  for (int links = 0; links <= kMaxLinksFollowed; ++links) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) return SysResult::Value(fd);
    if (errno != EEXIST) return Refused(errno);
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Refused(EEXIST);
    if (stat(name.c_str(), &st) == 0 || errno != ENOENT) return Refused(EEXIST);
    std::string target;
    SysResult followed = ReadLink(name, target);
    if (!followed.ok()) return followed;
    name = !target.empty() && target.front() == '/' ? target : name.substr(0, name.rfind('/') + 1) + target;
  }
  return Refused(ELOOP);
}

// A stream may wait for data: what the screen says is out first, and a stop request cuts the
// wait short.
SysResult PosixHost::ReadFile(int fd, uint8_t* buffer, size_t size) {
  Flush();
  for (;;) {
    if (StopRequested()) return SysResult::Interrupted();
    ssize_t n = read(fd, buffer, size);
    if (n >= 0) return SysResult::Value(n);
    if (TakesInterruption()) return SysResult::Interrupted();
    if (errno != EINTR) return Refused(errno);
  }
}

SysResult PosixHost::WriteFile(int fd, const uint8_t* bytes, size_t size) {
  return WriteWhole(fd, bytes, size);
}

// Short reads are left to the caller, as with ReadFile: a regular file gives less only at its end.
SysResult PosixHost::ReadFileAt(int fd, int64_t offset, uint8_t* buffer, size_t size) {
  for (;;) {
    ssize_t n = pread(fd, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    return FromCall(n);
  }
}

SysResult PosixHost::WriteFileGathered(int fd, std::span<const std::string_view> pieces) {
  constexpr size_t kMaxPieces = 8;
  if (pieces.size() > kMaxPieces) return Host::WriteFileGathered(fd, pieces);
  iovec vectors[kMaxPieces];
  for (size_t i = 0; i < pieces.size(); ++i) {
    vectors[i] = {const_cast<char*>(pieces[i].data()), pieces[i].size()};
  }
  // Once the run is being stopped the pieces go one by one, through the write that waits for no
  // reader.
  ssize_t n = 0;
  while (!Stopping()) {
    n = writev(fd, vectors, static_cast<int>(pieces.size()));
    if (n >= 0 || errno != EINTR) break;
    n = 0;
  }
  if (n < 0) return Refused(errno);
  // The rest of a write that a signal or a stream's room cut short goes on piece by piece.
  size_t done = static_cast<size_t>(n);
  for (const std::string_view& piece : pieces) {
    if (done >= piece.size()) {
      done -= piece.size();
      continue;
    }
    const auto* rest = reinterpret_cast<const uint8_t*>(piece.data()) + done;
    SysResult more = WriteWhole(fd, rest, piece.size() - done);
    if (!more.ok() || static_cast<size_t>(more.value) < piece.size() - done) {
      return SysResult::Value(n + (more.ok() ? more.value : 0));
    }
    n += static_cast<ssize_t>(piece.size() - done);
    done = 0;
  }
  return SysResult::Value(n);
}

// flock() and fcntl() locks are kept apart by Linux; each program that guards a file uses one of
// them, so both are taken. An open-file-description lock belongs to this descriptor as flock's
// does, and both go when it is closed.
SysResult PosixHost::LockFile(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && !KeepsNoLocks(errno)) return Refused(errno);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from 0 to the end, however far it grows
#ifdef F_OFD_SETLK
  int taken = fcntl(fd, F_OFD_SETLK, &whole);
#else
  int taken = fcntl(fd, F_SETLK, &whole);
#endif
  // A lock held elsewhere may be reported as EACCES as well as EAGAIN.
  int error = taken == 0 ? 0 : errno == EACCES ? EAGAIN : errno;
  if (error != 0 && !KeepsNoLocks(error)) return Refused(error);
  return SysResult::Value(0);
}

namespace {

// A small file of the system's as text; empty when it cannot be read.
std::string ReadSystemText(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char bytes[4096];
  ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : std::string();
}

// The smallest of the quotas `quota_of` finds in a group's directory and in those above it,
// up to the hierarchy's root `base`.
template <class QuotaOf>
std::optional<int> SmallestQuotaUp(const std::string& base, std::string path, QuotaOf quota_of) {
  std::optional<int> smallest;
  for (;;) {
    std::optional<int> quota = quota_of(base + path);
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || path.empty() || path == "/") return smallest;
    path.resize(slash);
  }
}

// The processors the control groups' CPU quotas let the process keep busy, when limited.
std::optional<int> QuotaProcessors() {
  ProcessGroups groups = ParseProcessGroups(ReadSystemText("/proc/self/cgroup"));
  std::optional<int> smallest;
  auto take = [&](std::optional<int> quota) {
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
  };
  if (groups.unified) {
    take(SmallestQuotaUp("/sys/fs/cgroup", *groups.unified, [](const std::string& dir) {
      return ProcessorsOfCpuMax(ReadSystemText(dir + "/cpu.max"));
    }));
  }
  if (groups.cpu) {
    for (const char* base : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
      take(SmallestQuotaUp(base, *groups.cpu, [](const std::string& dir) {
        return ProcessorsOfQuota(ReadSystemText(dir + "/cpu.cfs_quota_us"),
                                 ReadSystemText(dir + "/cpu.cfs_period_us"));
      }));
    }
  }
  return smallest;
}

}  // namespace

// At least 384 KiB. The writes end at line ends, and each one that starts or ends inside a page
// makes the file system take smaller pieces of memory for the page cache around it: fewer,
// larger writes leave fewer such edges (bench/README.md has the figures).
size_t PosixHost::DiskWriteBlock(size_t block) { return std::max<size_t>(block, 384 * 1024); }

// The processors the process may run on: its affinity mask, and its control groups' CPU
// quota; pread is safe from any number of threads.
int PosixHost::ConcurrentReaders() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  if (std::optional<int> quota = QuotaProcessors()) processors = std::min(processors, *quota);
  return std::clamp(processors, 1, 1024);
}

SysResult PosixHost::SeekFile(int fd, int64_t offset, Whence whence) {
  int how = whence == Whence::kStart ? SEEK_SET : whence == Whence::kCurrent ? SEEK_CUR : SEEK_END;
  return FromCall(lseek(fd, offset, how));
}

SysResult PosixHost::CloseFile(int fd) { return FromCall(close(fd)); }

SysResult PosixHost::RemoveFile(const std::string& path) { return FromCall(unlink(path.c_str())); }

SysResult PosixHost::Status(const std::string& path, FileInfo& info) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return Refused(errno);
  FillInfo(st, info);
  return SysResult::Value(0);
}

SysResult PosixHost::LinkStatus(const std::string& path, FileInfo& info) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return Refused(errno);
  FillInfo(st, info);
  return SysResult::Value(0);
}

SysResult PosixHost::StatusOf(int fd, FileInfo& info) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return Refused(errno);
  FillInfo(st, info);
  info.stream = IsStream(fd, st);
  return SysResult::Value(0);
}

SysResult PosixHost::StandardOutputStatus(FileInfo& info) { return StatusOf(STDOUT_FILENO, info); }

SysResult PosixHost::ReadLink(const std::string& path, std::string& target) {
  char buffer[PATH_MAX];
  ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0) return Refused(errno);
  if (static_cast<size_t>(length) == sizeof buffer) return Refused(ENAMETOOLONG);
  target.assign(buffer, static_cast<size_t>(length));
  return SysResult::Value(0);
}

SysResult PosixHost::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return Refused(errno);
  errno = 0;
  while (struct dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  int error = errno;
  closedir(dir);
  std::sort(names.begin(), names.end());
  return error != 0 ? Refused(error) : SysResult::Value(0);
}

SysResult PosixHost::CurrentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return Refused(errno);
  path = buffer;
  return SysResult::Value(0);
}

SysResult PosixHost::ConfigureSerial(int fd, std::string_view options) {
  std::optional<SerialOptions> parsed = ParseSerialOptions(options);
  std::optional<speed_t> speed = parsed ? SerialSpeed(parsed->speed) : std::nullopt;
  if (!speed) return Refused(EINVAL);
  struct termios settings {};
  if (tcgetattr(fd, &settings) != 0) return Refused(errno);
  cfmakeraw(&settings);
  settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
  settings.c_cflag |= CLOCAL | CREAD | SerialDataBits(parsed->data_bits);
  if (parsed->parity != 'N') settings.c_cflag |= PARENB;
  if (parsed->parity == 'O') settings.c_cflag |= PARODD;
  if (parsed->stop_bits == 2) settings.c_cflag |= CSTOPB;
  // A port that stays silent for 5 seconds has no more data: reading it never hangs the run.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 50;
  if (cfsetispeed(&settings, *speed) != 0 || cfsetospeed(&settings, *speed) != 0) return Refused(errno);
  return FromCall(tcsetattr(fd, TCSANOW, &settings));
}

}  // namespace varno1::host
