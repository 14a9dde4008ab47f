#include "host/posix/posix_host.h"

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
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>
#include <utility>

#include "host/cpu_quota.h"
#include "host/processors.h"
#include "host/serial_options.h"

namespace varno1::host {
namespace {

// A refusal in errno's numbering.
SysResult Refused(int errno_value) { return SysResult::Error(SystemError::Posix(errno_value)); }

// As the system's own limit on the links one name may pass through.
constexpr int kMaxLinksFollowed = 40;

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // not examined: the bytes are lost
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

bool StopRequested() { return posix::StopRequested(); }

// A call that a signal cut short: the stop request is taken, any other signal resumes it.
bool TakesInterruption() { return errno == EINTR && StopRequested(); }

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
    if (!stop_seen && posix::Stopping()) {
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

// A standard descriptor closed at the start would be taken by the first file the tool opens,
// which would then be read as the keyboard or written as the screen: each is opened on the null
// device instead (reading for 0, writing for 1 and 2).
void OpenClosedStandardDescriptors() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

std::string CursorPosition(int row, int column) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

PosixHost::PosixHost(int argc, char** argv) {
  OpenClosedStandardDescriptors();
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

// Only when every signal that can end or stop the run puts the terminal back is the terminal's
// echo switched off for the run (a signal left to its default action would leave it off).
void PosixHost::InstallSignalHandlers() { terminal_guarded_ = posix::InstallHandlers(); }

StopRequest PosixHost::ConsumeStopRequest() {
  int signal_number = posix::TakeStopSignal();
  if (signal_number == 0) return StopRequest::kNone;
  taken_signal_ = signal_number;
  return signal_number == SIGINT ? StopRequest::kBreak : StopRequest::kEnd;
}

void PosixHost::ExitProcess(int code) {
  Flush();
  _exit(code);
}

void PosixHost::ExitBySignal(int fallback_code) {
  Flush();
  if (taken_signal_ != 0) posix::RaiseByDefault(taken_signal_);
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

// From the background the display is taken only once the run is brought to the foreground.
void PosixHost::BeginDisplay() {
  if (display_fd_ < 0) return;
  rows_ = DisplaySize().rows;
  display_wanted_ = true;
  if (posix::InForeground(display_fd_)) TakeDisplay(false);
}

// A display taken again may show anything, the cursor anywhere: two line ends with the
// terminal's own scroll region leave at least two blank rows at the cursor, scrolling what
// stood there up, and the fresh line is the text view's last, so that none of what the
// display shows is written over and row H stays blank.
void PosixHost::TakeDisplay(bool fresh_line) {
  std::string take = fresh_line ? "\r\n\n" : "";
  take += "\033[?7l\033[?25l\033[1;" + std::to_string(rows_ - 1) + "r";
  cursor_row_ = 0;
  display_in_force_ = true;
  display_ever_taken_ = true;
  posix::NoteDisplayTaken(display_fd_);
  Emit(display_fd_, take);
  if (fresh_line) MoveTerminalCursor(rows_ - 1, 1);
}

DisplayHold PosixHost::HoldDisplay() {
  if (!display_wanted_ || !posix::InForeground(display_fd_)) return {};
  bool lost = posix::TakeDisplayLost();
  if (display_in_force_ && !lost) return {true, false};
  TakeDisplay(true);
  return {true, true};
}

bool PosixHost::Drawing() const { return display_in_force_ && !posix::DisplayLost(); }

void PosixHost::EndDisplay() {
  if (!display_wanted_) return;
  display_wanted_ = false;
  display_in_force_ = false;
  posix::NoteDisplayTaken(-1);
  if (display_ever_taken_ && posix::InForeground(display_fd_)) Emit(display_fd_, posix::kDisplayReset);
  Flush();
}

void PosixHost::ClearDisplay() {
  if (!Drawing()) return;
  Emit(display_fd_, "\033[H\033[2J");
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void PosixHost::ClearRows(int first, int last) {
  if (!Drawing()) return;
  for (int row = first; row <= last; ++row) {
    MoveTerminalCursor(row, 1);
    Emit(display_fd_, "\033[2K");
  }
}

void PosixHost::PutCell(int row, int column, uint8_t byte) {
  if (!Drawing()) return;
  MoveTerminalCursor(row, column);
  // A control byte never reaches the terminal raw, so that no text can drive it.
  char shown = (byte < 0x20 || byte == 0x7F) ? '?' : static_cast<char>(byte);
  Emit(display_fd_, std::string_view(&shown, 1));
  cursor_column_ = std::min(column + 1, width_);
}

void PosixHost::MoveCursor(int row, int column) {
  if (!Drawing()) return;
  MoveTerminalCursor(row, column);
}

void PosixHost::MoveTerminalCursor(int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  Emit(display_fd_, CursorPosition(row, column));
  cursor_row_ = row;
  cursor_column_ = column;
}

void PosixHost::ScrollUp(int last_row) {
  if (!Drawing()) return;
  MoveTerminalCursor(last_row, 1);
  Emit(display_fd_, "\n");
  cursor_row_ = 0;
}

void PosixHost::SetCursorShape(CursorShape shape) {
  if (!Drawing()) return;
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

// The mode is noted only when the terminal took it, or will take it in the foreground.
void PosixHost::SetKeyboardMode(KeyboardMode mode) {
  if (keyboard_fd_ < 0 || mode == keyboard_mode_) return;
  if (posix::SetKeyboardMode(keyboard_fd_, mode)) keyboard_mode_ = mode;
}

void PosixHost::QuietKeyboard() {
  if (terminal_guarded_) SetKeyboardMode(KeyboardMode::kQuiet);
}

void PosixHost::EnterRawMode() { SetKeyboardMode(KeyboardMode::kRaw); }

void PosixHost::LeaveRawMode() {
  Flush();
  if (keyboard_mode_ != KeyboardMode::kRaw) return;
  SetKeyboardMode(terminal_guarded_ ? KeyboardMode::kQuiet : KeyboardMode::kAsFound);
}

void PosixHost::RestoreKeyboard() {
  Flush();
  SetKeyboardMode(KeyboardMode::kAsFound);
}

// From the background a key is waited for by reading: the terminal stops the process
// (SIGTTIN) until it is brought to the foreground, as it stops any program reading it there,
// and the continue then cuts the read short.
int PosixHost::ReadKeyboardByte(int timeout_ms) {
  Flush();
  if (keyboard_fd_ < 0) return kKeyGone;
  struct pollfd pfd {keyboard_fd_, POLLIN, 0};
  for (;;) {
    if (StopRequested()) return kKeyInterrupted;
    if (posix::TakeResumed()) {
      cursor_row_ = 0;
      return kKeyResumed;
    }
    bool waits_for_foreground = timeout_ms < 0 && !posix::InForeground(keyboard_fd_);
    int ready = waits_for_foreground ? 1 : poll(&pfd, 1, timeout_ms);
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
  if (keyboard_fd_ >= 0 && posix::InForeground(keyboard_fd_)) tcflush(keyboard_fd_, TCIFLUSH);
}

void PosixHost::Emit(int fd, std::string_view bytes) {
  if (fd != pending_fd_) {
    Flush();
    pending_fd_ = fd;
  }
  pending_.append(bytes);
  if (pending_.size() >= 4096) Flush();
}

// A write to the display is marked, so that no handler writes in the middle of it.
void PosixHost::Flush() {
  if (pending_.empty()) return;
  std::optional<posix::TerminalWrite> marked;
  if (pending_fd_ == display_fd_) marked.emplace();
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
  while (!posix::Stopping()) {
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

int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  if (std::optional<int> quota = QuotaProcessors()) processors = std::min(processors, *quota);
  return std::clamp(processors, 1, 1024);
}

// As many as the processors the process may run on: pread is safe from any number of threads.
int PosixHost::ConcurrentReaders() { return UsableProcessors(); }

// The thread starts with the handled signals blocked, so that their handlers run on the main
// thread only.
std::optional<std::thread> PosixHost::StartThread(std::function<void()> work) {
  posix::HandledSignalsBlocked blocked;
  return Host::StartThread(std::move(work));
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
