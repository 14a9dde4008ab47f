// The POSIX host's files: opening, transfers, locks, what a name or a descriptor leads to, and
// directories.
#include "host/posix/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/posix/posix_calls.h"
#include "host/processors.h"

namespace varno1::host {

using posix::FromCall;
using posix::kMaxLinksFollowed;
using posix::Refused;

namespace {

// A call that a signal cut short: the stop request is taken, any other signal resumes it.
bool TakesInterruption() { return errno == EINTR && posix::StopRequested(); }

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

// A file system without locks, or without one of the kinds, has nothing to hold.
bool KeepsNoLocks(int error) {
  return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

}  // namespace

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
    if (posix::StopRequested()) return SysResult::Interrupted();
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
    if (posix::StopRequested()) return SysResult::Interrupted();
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

// At least 1 MiB. The writes end at line ends, and each one that starts or ends inside a page
// makes the file system take smaller pieces of memory for the page cache around it: fewer,
// larger writes leave fewer such edges (bench/README.md has the figures).
size_t PosixHost::DiskWriteBlock(size_t block) { return std::max<size_t>(block, 1024 * 1024); }

// As many as the processors the process may run on: pread is safe from any number of threads.
int PosixHost::ConcurrentReaders() { return UsableProcessors(); }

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

}  // namespace varno1::host
