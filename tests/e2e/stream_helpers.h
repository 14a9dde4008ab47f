// What the stream and stop tests share: texts to scan, the output a plain file gives for them,
// descriptors that feed and drain streams, and bounded waits.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "e2e/run_tool.h"
#include "support/wait_for.h"

namespace varno1::testing {

// Lines that each hold the key `XY` (5859) a few times, numbered so that no two are alike.
inline std::string KeyLines(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "XY" + std::to_string(100000 + i) + "abXYcdXY\r\n";
  return text;
}

// The output file that scanning `text` from a regular file gives, with key `key`.
inline std::string OutputFromFile(const std::string& text, const std::string& key) {
  TempDir dir;
  dir.Write("in.txt", text);
  dir.Run({.arguments = {"in.txt", "out.txt", key}});
  return dir.Read("OUT.TXT");
}

// A reader that is gone makes the writes fail rather than end the test.
inline void WriteAllTo(int fd, std::string_view bytes) {
  signal(SIGPIPE, SIG_IGN);
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Reads `fd` to its end; gives up after `limit` without data.
inline std::string ReadAllFrom(int fd, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    struct pollfd pfd {fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(limit.count())) <= 0) return bytes;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// The write end of the FIFO at `path`, once a reader has opened it (blocking from then on);
// -1 when none came within `limit`.
inline int OpenFifoWriter(const std::string& path, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  int fd = -1;
  WaitFor([&] { return (fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0 || errno != ENXIO; }, limit);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

inline uintmax_t SizeOf(const std::string& path) {
  std::error_code ignored;
  uintmax_t size = std::filesystem::file_size(path, ignored);
  return ignored ? 0 : size;
}

// Whether the reader of a pipe has taken everything written to it.
inline bool PipeIsEmpty(int write_end) {
  int waiting = 0;
  return ioctl(write_end, FIONREAD, &waiting) == 0 && waiting == 0;
}

// The state letter of a process: R running, S sleeping, T stopped, ...
inline std::string StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  stat >> pid_field >> name >> state;
  return state;
}

// Whether a process sleeps (waits for something) rather than runs.
inline bool IsWaiting(pid_t pid) { return StateOf(pid) == "S"; }
// Whether a process, or one of its threads, may still be inside a system call.
inline bool IsRunning(pid_t pid) { return StateOf(pid) != "T"; }

// A pipe whose ends are not inherited by the tool but as its standard streams.
struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read_end >= 0) close(read_end);
    read_end = -1;
  }
  void CloseWrite() {
    if (write_end >= 0) close(write_end);
    write_end = -1;
  }
  int read_end = -1;
  int write_end = -1;
};

}  // namespace varno1::testing
