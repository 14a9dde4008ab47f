// A FakeHost whose file calls can be made to fail, for the faults the real system cannot be
// brought to on demand (EIO, EROFS, a full directory, a missing serial port, ...).
//
// A fault names a kind of call, which of those calls fails (the 1st, 2nd, ... counted from the
// host's creation) and the errno it fails with. `path` narrows the count to calls on names that
// contain it (for calls on a descriptor: the name it was opened under). A failed call does not
// reach the system, except a failed close, which still releases the descriptor as the system
// does. A write fault with `bytes_taken` set is a short write instead: that many bytes really
// go to the file and the call reports them.
//
//   FaultyHost host;
//   host.Fail(FileCall::kWrite, EIO, "OUT.TXT");      // the first write to OUT.TXT
//   host.Fail(FileCall::kOpen, ENOENT, "", 2);        // the second open of any name
//   host.ShortWrite(7, "OUT.TXT");                    // the disk fills after 7 bytes
//
// The host also tells which descriptors are still open, so that a test can see that every end
// of the run closes what it opened; which file calls were made, in order; and how many bytes
// reads and writes really moved for each name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "unit/fake_host.h"

namespace varno1::testing {

enum class FileCall {
  kOpen,
  kCreate,
  kRead,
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
};

class FaultyHost : public FakeHost {
 public:
  void Arm(Fault fault) { faults_.push_back({std::move(fault), 0}); }
  void Fail(FileCall call, host::SystemError error, std::string path = "", int nth = 1) {
    Arm(Fault{call, nth, error, std::move(path), std::nullopt});
  }
  // With a number of the system the tests run on.
  void Fail(FileCall call, int error, std::string path = "", int nth = 1) {
    Fail(call, host::SystemError::OfThisSystem(error), std::move(path), nth);
  }
  void ShortWrite(size_t bytes_taken, std::string path = "", int nth = 1) {
    Arm(Fault{FileCall::kWrite, nth, {}, std::move(path), bytes_taken});
  }

  // Descriptors opened or created through this host and not closed yet, with their names.
  const std::map<int, std::string>& open_descriptors() const { return open_; }

  struct Call {
    FileCall call;
    std::string name;  // the name, or the name a descriptor was opened under
  };
  const std::vector<Call>& calls() const { return calls_; }
  // Bytes that successful reads gave from, and writes took to, the names that contain `part`.
  size_t BytesRead(const std::string& part) const { return Moved(read_, part); }
  size_t BytesWritten(const std::string& part) const { return Moved(written_, part); }

  host::SysResult OpenFile(const std::string& p, host::Access a) override {
    if (const Fault* f = Hit(FileCall::kOpen, p)) return host::SysResult::Error(f->error);
    return Opened(FakeHost::OpenFile(p, a), p);
  }
  host::SysResult CreateFile(const std::string& p) override {
    if (const Fault* f = Hit(FileCall::kCreate, p)) return host::SysResult::Error(f->error);
    return Opened(FakeHost::CreateFile(p), p);
  }
  host::SysResult ReadFile(int fd, uint8_t* b, size_t n) override {
    if (const Fault* f = Hit(FileCall::kRead, NameOf(fd))) return host::SysResult::Error(f->error);
    return Count(read_, fd, FakeHost::ReadFile(fd, b, n));
  }
  host::SysResult WriteFile(int fd, const uint8_t* b, size_t n) override {
    const Fault* f = Hit(FileCall::kWrite, NameOf(fd));
    if (f == nullptr) return Count(written_, fd, FakeHost::WriteFile(fd, b, n));
    if (!f->bytes_taken) return host::SysResult::Error(f->error);
    return Count(written_, fd, FakeHost::WriteFile(fd, b, std::min(n, *f->bytes_taken)));
  }
  host::SysResult SeekFile(int fd, int64_t o, host::Whence w) override {
    if (const Fault* f = Hit(FileCall::kSeek, NameOf(fd))) return host::SysResult::Error(f->error);
    return FakeHost::SeekFile(fd, o, w);
  }
  host::SysResult CloseFile(int fd) override {
    const Fault* f = Hit(FileCall::kClose, NameOf(fd));
    host::SysResult closed = FakeHost::CloseFile(fd);
    open_.erase(fd);
    return f != nullptr ? host::SysResult::Error(f->error) : closed;
  }
  host::SysResult RemoveFile(const std::string& p) override {
    if (const Fault* f = Hit(FileCall::kRemove, p)) return host::SysResult::Error(f->error);
    return FakeHost::RemoveFile(p);
  }
  host::SysResult Status(const std::string& p, host::FileInfo& i) override {
    if (const Fault* f = Hit(FileCall::kStatus, p)) return host::SysResult::Error(f->error);
    return FakeHost::Status(p, i);
  }
  host::SysResult LinkStatus(const std::string& p, host::FileInfo& i) override {
    if (const Fault* f = Hit(FileCall::kLinkStatus, p)) return host::SysResult::Error(f->error);
    return FakeHost::LinkStatus(p, i);
  }
  host::SysResult StatusOf(int fd, host::FileInfo& i) override {
    if (const Fault* f = Hit(FileCall::kStatusOf, NameOf(fd))) return host::SysResult::Error(f->error);
    return FakeHost::StatusOf(fd, i);
  }
  host::SysResult LockFile(int fd) override {
    if (const Fault* f = Hit(FileCall::kLock, NameOf(fd))) return host::SysResult::Error(f->error);
    return FakeHost::LockFile(fd);
  }
  host::SysResult ReadLink(const std::string& p, std::string& t) override {
    if (const Fault* f = Hit(FileCall::kReadLink, p)) return host::SysResult::Error(f->error);
    return FakeHost::ReadLink(p, t);
  }
  host::SysResult ListDirectory(const std::string& p, std::vector<std::string>& n) override {
    if (const Fault* f = Hit(FileCall::kListDirectory, p)) return host::SysResult::Error(f->error);
    return FakeHost::ListDirectory(p, n);
  }
  host::SysResult CurrentDirectory(std::string& p) override {
    if (const Fault* f = Hit(FileCall::kCurrentDirectory, "")) return host::SysResult::Error(f->error);
    return FakeHost::CurrentDirectory(p);
  }
  host::SysResult ConfigureSerial(int fd, std::string_view o) override {
    if (const Fault* f = Hit(FileCall::kConfigureSerial, NameOf(fd))) return host::SysResult::Error(f->error);
    return FakeHost::ConfigureSerial(fd, o);
  }

 private:
  struct Armed {
    Fault fault;
    int seen;  // matching calls so far
  };

  // The fault that this call meets, if any; every armed fault counts the calls it matches.
  const Fault* Hit(FileCall call, const std::string& name) {
    calls_.push_back({call, name});
    const Fault* hit = nullptr;
    for (Armed& armed : faults_) {
      if (armed.fault.call != call || name.find(armed.fault.path) == std::string::npos) continue;
      if (++armed.seen == armed.fault.nth && hit == nullptr) hit = &armed.fault;
    }
    return hit;
  }

  std::string NameOf(int fd) const {
    auto it = open_.find(fd);
    return it == open_.end() ? std::string() : it->second;
  }

  host::SysResult Opened(host::SysResult result, const std::string& name) {
    if (result.ok()) open_[static_cast<int>(result.value)] = name;
    return result;
  }

  host::SysResult Count(std::map<std::string, size_t>& moved, int fd, host::SysResult result) {
    if (result.ok()) moved[NameOf(fd)] += static_cast<size_t>(result.value);
    return result;
  }

  static size_t Moved(const std::map<std::string, size_t>& moved, const std::string& part) {
    size_t total = 0;
    for (const auto& [name, bytes] : moved) {
      if (name.find(part) != std::string::npos) total += bytes;
    }
    return total;
  }

  std::vector<Armed> faults_;
  std::map<int, std::string> open_;
  std::vector<Call> calls_;
  std::map<std::string, size_t> read_;
  std::map<std::string, size_t> written_;
};

}  // namespace varno1::testing
