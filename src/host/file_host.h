// The file facet of the host: files and directories, the drives that names are on, serial
// ports, and how many threads may read files at once.
//
// Thread contract: ReadFileAt may come from any thread, from several at once when
// ConcurrentReaders() is above 1, on a descriptor that stays open while they read (the main
// thread closes it once they are done). Every other call comes from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/sys_result.h"

namespace varno1::host {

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

enum class Access { kRead, kWrite, kReadWrite };
enum class Whence { kStart, kCurrent, kEnd };

class FileHost {
 public:
  virtual ~FileHost() = default;

  // --- files ----------------------------------------------------------------------------------
  // A FIFO is opened as POSIX tools open it, waiting for its other end; nothing else waits at
  // opening (a serial port not for its carrier). Reading and writing wait as usual.
  virtual SysResult OpenFile(const std::string& path, Access access) = 0;
  // A new, empty, plain file; EEXIST when the name is taken. A symbolic link that leads nowhere
  // gets its target made, as a shell's redirection does.
  virtual SysResult CreateFile(const std::string& path) = 0;
  virtual SysResult ReadFile(int fd, uint8_t* buffer, size_t size) = 0;
  virtual SysResult WriteFile(int fd, const uint8_t* bytes, size_t size) = 0;
  // Reads at `offset` without moving the descriptor's position: the one call for other threads.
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

  // --- serial ports ---------------------------------------------------------------------------
  // Raw transfer on a serial port opened with OpenFile, with "speed,parity,data,stop" options
  // (EINVAL for options the port cannot take).
  virtual SysResult ConfigureSerial(int fd, std::string_view options) = 0;
};

}  // namespace varno1::host
