// Fault injection around any host: its file calls and thread starts can be made to fail, for
// the faults the real system cannot be brought to on demand (EIO, EROFS, a full directory, a
// missing serial port, no room for a thread, ...). Every other call goes to the host wrapped.
//
// A fault names a kind of call, which of those calls fails (the 1st, 2nd, ... counted from the
// host's creation) and the error it fails with. `path` narrows the count to calls on names that
// contain it (for calls on a descriptor: the name it was opened under). A failed call does not
// reach the system, except a failed close, which still releases the descriptor as the system
// does. A write fault with `bytes_taken` set is a short write instead: that many bytes really
// go to the file and the call reports them. A fault with `at` set is a bad spot: every read
// that starts at that offset of the file fails, in order or positioned, however often it comes.
//
//   FakeHost fake;
//   FaultyHost host(fake);
//   host.Fail(FileCall::kWrite, EIO, "OUT.TXT");      // the first write to OUT.TXT
//   host.Fail(FileCall::kOpen, ENOENT, "", 2);        // the second open of any name
//   host.ShortWrite(7, "OUT.TXT");                    // the disk fills after 7 bytes
//   host.FailReadsAt(131072, EIO, "IN.TXT");          // the second block cannot be read
//   host.RefuseThreadsFrom(2);                        // one thread starts, then no more
//
// The host also tells which descriptors are still open, so that a test can see that every end
// of the run closes what it opened; which file calls were made, in order; how many bytes reads
// and writes in order really moved for each name; and how many threads started and how many
// positioned reads came from threads other than the one that made the host. What it keeps is
// safe to change from any thread, so that the scan's workers may meet faults; each call is
// as safe from other threads as the host it wraps makes it.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "unit/host_wrapper.h"

namespace varno1::testing {

enum class FileCall {
  kOpen,
  kCreate,
  kRead,
  kReadAt,
  kWrite,
  kSeek,
  kClose,
  kRemove,
  kStatus,
  kLinkStatus,
  kStatusOf,
  kListDirectory,
  kCurrentDirectory,
  kConfigureSerial,
  kLock,
  kReadLink,
};

struct Fault {
  FileCall call = FileCall::kOpen;
  int nth = 1;
  host::SystemError error;
  std::string path;                    // empty: every name counts
  std::optional<size_t> bytes_taken;  // writes only: a short write of this many bytes
  std::optional<int64_t> at;          // reads only: every read that starts here fails
};

class FaultyHost : public HostWrapper {
 public:
  explicit FaultyHost(host::Host& target) : HostWrapper(target) {}

  void Arm(Fault fault) { faults_.push_back({std::move(fault), 0}); }
  void Fail(FileCall call, host::SystemError error, std::string path = "", int nth = 1) {
    Arm(Fault{call, nth, error, std::move(path), std::nullopt, std::nullopt});
  }
  // With a number of the system the tests run on.
  void Fail(FileCall call, int error, std::string path = "", int nth = 1) {
    Fail(call, host::SystemError::OfThisSystem(error), std::move(path), nth);
  }
  void ShortWrite(size_t bytes_taken, std::string path = "", int nth = 1) {
    Arm(Fault{FileCall::kWrite, nth, {}, std::move(path), bytes_taken, std::nullopt});
  }
  void FailReadsAt(int64_t offset, int error, std::string path = "") {
    Arm(Fault{FileCall::kRead, 0, host::SystemError::OfThisSystem(error), std::move(path), std::nullopt, offset});
  }
  // The `nth` thread start and every one after it find no room for a thread.
  void RefuseThreadsFrom(int nth) { refuse_threads_from_ = nth; }

  // Descriptors opened or created through this host and not closed yet, with their names.
  const std::map<int, std::string>& open_descriptors() const { return open_; }

  struct Call {
    FileCall call;
    std::string name;     // the name, or the name a descriptor was opened under
    int64_t offset = -1;  // reads: where in the file they start
  };
  const std::vector<Call>& calls() const { return calls_; }
  // Bytes that successful reads in order gave from, and writes took to, the names that contain
  // `part`.
  size_t BytesRead(const std::string& part) const { return Moved(read_, part); }
  size_t BytesWritten(const std::string& part) const { return Moved(written_, part); }
  int threads_started() const { return threads_started_; }
  int reads_on_other_threads() const { return reads_on_other_threads_; }

  // --- the fault points
  host::SysResult OpenFile(const std::string& p, host::Access a) override {
    if (const Fault* f = Hit(FileCall::kOpen, p)) return host::SysResult::Error(f->error);
    return Opened(HostWrapper::OpenFile(p, a), p);
  }
  host::SysResult CreateFile(const std::string& p) override {
    if (const Fault* f = Hit(FileCall::kCreate, p)) return host::SysResult::Error(f->error);
    return Opened(HostWrapper::CreateFile(p), p);
  }
  host::SysResult ReadFile(int fd, uint8_t* b, size_t n) override {
    if (const Fault* f = HitOn(FileCall::kRead, fd)) return host::SysResult::Error(f->error);
    return Count(read_, fd, HostWrapper::ReadFile(fd, b, n));
  }
  host::SysResult ReadFileAt(int fd, int64_t o, uint8_t* b, size_t n) override {
    if (const Fault* f = HitOn(FileCall::kReadAt, fd, o)) return host::SysResult::Error(f->error);
    return HostWrapper::ReadFileAt(fd, o, b, n);
  }
  host::SysResult WriteFile(int fd, const uint8_t* b, size_t n) override {
    const Fault* f = HitOn(FileCall::kWrite, fd);
    if (f == nullptr) return Count(written_, fd, HostWrapper::WriteFile(fd, b, n));
    if (!f->bytes_taken) return host::SysResult::Error(f->error);
    return Count(written_, fd, HostWrapper::WriteFile(fd, b, std::min(n, *f->bytes_taken)));
  }
  // Joined into one WriteFile, so that its faults and counts hold for it.
  host::SysResult WriteFileGathered(int fd, std::span<const std::string_view> pieces) override {
    return FileHost::WriteFileGathered(fd, pieces);
  }
  host::SysResult SeekFile(int fd, int64_t o, host::Whence w) override {
    if (const Fault* f = HitOn(FileCall::kSeek, fd)) return host::SysResult::Error(f->error);
    host::SysResult sought = HostWrapper::SeekFile(fd, o, w);
    std::lock_guard lock(mutex_);
    if (sought.ok()) positions_[fd] = sought.value;
    return sought;
  }
  host::SysResult CloseFile(int fd) override {
    const Fault* f = HitOn(FileCall::kClose, fd);
    host::SysResult closed = HostWrapper::CloseFile(fd);
    std::lock_guard lock(mutex_);
    open_.erase(fd);
    return f != nullptr ? host::SysResult::Error(f->error) : closed;
  }
  host::SysResult RemoveFile(const std::string& p) override {
    if (const Fault* f = Hit(FileCall::kRemove, p)) return host::SysResult::Error(f->error);
    return HostWrapper::RemoveFile(p);
  }
  host::SysResult Status(const std::string& p, host::FileInfo& i) override {
    if (const Fault* f = Hit(FileCall::kStatus, p)) return host::SysResult::Error(f->error);
    return HostWrapper::Status(p, i);
  }
  host::SysResult LinkStatus(const std::string& p, host::FileInfo& i) override {
    if (const Fault* f = Hit(FileCall::kLinkStatus, p)) return host::SysResult::Error(f->error);
    return HostWrapper::LinkStatus(p, i);
  }
  host::SysResult StatusOf(int fd, host::FileInfo& i) override {
    if (const Fault* f = HitOn(FileCall::kStatusOf, fd)) return host::SysResult::Error(f->error);
    return HostWrapper::StatusOf(fd, i);
  }
  host::SysResult LockFile(int fd) override {
    if (const Fault* f = HitOn(FileCall::kLock, fd)) return host::SysResult::Error(f->error);
    return HostWrapper::LockFile(fd);
  }
  host::SysResult ReadLink(const std::string& p, std::string& t) override {
    if (const Fault* f = Hit(FileCall::kReadLink, p)) return host::SysResult::Error(f->error);
    return HostWrapper::ReadLink(p, t);
  }
  host::SysResult ListDirectory(const std::string& p, std::vector<std::string>& n) override {
    if (const Fault* f = Hit(FileCall::kListDirectory, p)) return host::SysResult::Error(f->error);
    return HostWrapper::ListDirectory(p, n);
  }
  host::SysResult CurrentDirectory(std::string& p) override {
    if (const Fault* f = Hit(FileCall::kCurrentDirectory, "")) return host::SysResult::Error(f->error);
    return HostWrapper::CurrentDirectory(p);
  }
  // The current directory of a drive is a look at the current directory, as on a host without
  // drives, where it is one.
  host::SysResult DriveDirectory(char letter, std::string& p) override {
    if (const Fault* f = Hit(FileCall::kCurrentDirectory, "")) return host::SysResult::Error(f->error);
    return HostWrapper::DriveDirectory(letter, p);
  }
  host::SysResult ConfigureSerial(int fd, std::string_view o) override {
    if (const Fault* f = HitOn(FileCall::kConfigureSerial, fd)) return host::SysResult::Error(f->error);
    return HostWrapper::ConfigureSerial(fd, o);
  }
  std::optional<std::thread> StartThread(std::function<void()> work) override {
    {
      std::lock_guard lock(mutex_);
      ++thread_starts_;
      if (refuse_threads_from_ && thread_starts_ >= *refuse_threads_from_) return std::nullopt;
    }
    std::optional<std::thread> thread = HostWrapper::StartThread(std::move(work));
    std::lock_guard lock(mutex_);
    threads_started_ += thread.has_value();
    return thread;
  }

 private:
  struct Armed {
    Fault fault;
    int seen;  // matching calls so far
  };

  // The fault that this call meets, if any; every armed fault counts the calls it matches.
  const Fault* Hit(FileCall call, const std::string& name, int64_t offset = -1) {
    std::lock_guard lock(mutex_);
    return HitLocked(call, name, offset);
  }
  // The same for a call on a descriptor; a read in order starts where the descriptor stands.
  const Fault* HitOn(FileCall call, int fd, int64_t offset = -1) {
    std::lock_guard lock(mutex_);
    if (call == FileCall::kRead) offset = positions_[fd];
    if (call == FileCall::kReadAt && std::this_thread::get_id() != maker_) ++reads_on_other_threads_;
    auto it = open_.find(fd);
    return HitLocked(call, it == open_.end() ? std::string() : it->second, offset);
  }
  const Fault* HitLocked(FileCall call, const std::string& name, int64_t offset) {
    calls_.push_back({call, name, offset});
    const Fault* hit = nullptr;
    for (Armed& armed : faults_) {
      if (name.find(armed.fault.path) == std::string::npos) continue;
      if (armed.fault.at) {
        bool read = call == FileCall::kRead || call == FileCall::kReadAt;
        if (read && offset == *armed.fault.at && hit == nullptr) hit = &armed.fault;
      } else if (armed.fault.call == call && ++armed.seen == armed.fault.nth && hit == nullptr) {
        hit = &armed.fault;
      }
    }
    return hit;
  }

  host::SysResult Opened(host::SysResult result, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (result.ok()) {
      open_[static_cast<int>(result.value)] = name;
      positions_[static_cast<int>(result.value)] = 0;
    }
    return result;
  }

  // A transfer in order: its bytes count for the name and move the descriptor's position.
  host::SysResult Count(std::map<std::string, size_t>& moved, int fd, host::SysResult result) {
    std::lock_guard lock(mutex_);
    if (result.ok()) {
      auto it = open_.find(fd);
      moved[it == open_.end() ? std::string() : it->second] += static_cast<size_t>(result.value);
      positions_[fd] += result.value;
    }
    return result;
  }

  static size_t Moved(const std::map<std::string, size_t>& moved, const std::string& part) {
    size_t total = 0;
    for (const auto& [name, bytes] : moved) {
      if (name.find(part) != std::string::npos) total += bytes;
    }
    return total;
  }

  std::mutex mutex_;
  const std::thread::id maker_ = std::this_thread::get_id();
  std::vector<Armed> faults_;
  std::map<int, std::string> open_;
  std::map<int, int64_t> positions_;
  std::vector<Call> calls_;
  std::map<std::string, size_t> read_;
  std::map<std::string, size_t> written_;
  std::optional<int> refuse_threads_from_;
  int thread_starts_ = 0;
  int threads_started_ = 0;
  int reads_on_other_threads_ = 0;
};

}  // namespace varno1::testing
