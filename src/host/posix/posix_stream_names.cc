// Names that lead to an open stream rather than to an entry of a directory: /dev/stdin,
// /dev/fd/N, /proc/self/fd/N, and any symbolic link that leads to one of them. Each passes, link
// by link, through a process's descriptor: an entry of /proc/P/fd or /proc/P/task/T/fd.
#include "host/posix/posix_host.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include "host/posix/posix_calls.h"

namespace varno1::host {
namespace {

// /proc/P/fd or /proc/P/task/T/fd: every entry there stands for an open descriptor.
bool IsDescriptorDirectory(const std::vector<std::string>& parts) {
  size_t n = parts.size();
  if (n < 3 || parts.front() != "proc" || parts.back() != "fd") return false;
  return n == 3 || (n == 5 && parts[2] == "task");
}

// The parts of `path` put before those still to be followed, in order.
void PutFirst(std::deque<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    size_t end = path.find('/');
    if (end == std::string_view::npos) end = path.size();
    if (end > 0) parts.emplace_back(path.substr(0, end));
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

std::string JoinHostPath(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path;
}

}  // namespace

// A name that cannot be followed to its end does not lead to a stream.
bool PosixHost::LeadsToOpenStream(const std::string& path) {
  std::vector<std::string> resolved;  // from the root, every link on the way followed
  std::deque<std::string> pending;
  PutFirst(pending, path);
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    if (IsDescriptorDirectory(resolved)) return true;
    std::string here = JoinHostPath(resolved) + "/" + part;
    FileInfo info;
    if (!LinkStatus(here, info).ok()) return false;
    if (!info.is_symlink) {
      resolved.push_back(std::move(part));
      continue;
    }
    std::string target;
    if (++links > posix::kMaxLinksFollowed || !ReadLink(here, target).ok()) return false;
    if (!target.empty() && target.front() == '/') resolved.clear();
    PutFirst(pending, target);
  }
  return false;
}

}  // namespace varno1::host
