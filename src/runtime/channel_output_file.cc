// Finding or making the file a channel appends to. The name may be taken or given up by
// others between the look and the open; each open then acts on what is there at that moment.
#include "runtime/channels.h"

#include "host/error_kinds.h"
#include "runtime/errors.h"

namespace varno1 {
namespace {

// How often a new output file is looked for again when its name is taken each time it is made.
constexpr int kCreateAttempts = 8;

}  // namespace

// A missing output file is made, then opened as any other. When its name is taken by then (it
// appeared since the look), the file that is there is opened instead.
int Channels::OpenOutputFile(const std::string& path) {
  for (int attempt = 1;; ++attempt) {
    if (std::optional<int> handle = OpenExistingOutputFile(path)) return *handle;
    if (CreateEmptyFile(path, attempt < kCreateAttempts)) break;
  }
  host::SysResult opened = host_.OpenFile(path, host::Access::kReadWrite);
  if (!opened.ok()) RaiseAppendingRefusal(path, opened.error);
  return static_cast<int>(opened.value);
}

// Makes the file and closes it again. False when the name is taken by then and it may be looked
// at again.
bool Channels::CreateEmptyFile(const std::string& path, bool may_look_again) {
  host::SysResult created = host_.CreateFile(path);
  bool taken = !created.ok() && host::ClassifyError(created.error) == host::ErrorKind::kExists;
  if (taken && may_look_again) return false;
  if (!created.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kCreate, created.error, false));
  host::SysResult closed = host_.CloseFile(static_cast<int>(created.value));
  if (!closed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kClose, closed.error, false));
  return true;
}

// The read-only attribute is honoured for every user, so it is tested before the system is
// asked (which would let the superuser write). The file standard output writes to is refused
// before it is opened too, as a system that shares files by their opens (Windows) would refuse
// that open for the handle standard output holds. A device or FIFO is opened for writing only:
// a FIFO is not to be its own reader (that would wait for ever once its buffer is full), so
// without a reader it is unavailable. Nothing when the file is not there.
std::optional<int> Channels::OpenExistingOutputFile(const std::string& path) {
  host::FileInfo info;
  bool exists = host_.Status(path, info).ok();
  bool regular = exists && info.type == host::FileType::kRegular;
  if (regular && IsStandardOutputFile(FileIdentity{info.device, info.inode})) end_.RaiseError(kFileAlreadyOpen);
  if (regular && !info.writable) end_.RaiseError(kPathFileAccessError);
  bool device = exists && info.type == host::FileType::kOther;
  host::SysResult opened = host_.OpenFile(path, device ? host::Access::kWrite : host::Access::kReadWrite);
  ActOnInterruption(opened);
  if (opened.ok()) return static_cast<int>(opened.value);
  if (host::ClassifyError(opened.error) != host::ErrorKind::kNotFound) RaiseAppendingRefusal(path, opened.error);
  return std::nullopt;
}

// A file that is refused for reading and writing but can be opened for writing only is still
// refused, as access denied.
void Channels::RaiseAppendingRefusal(const std::string& path, host::SystemError system_error) {
  if (host::ClassifyError(system_error) == host::ErrorKind::kAccessDenied) {
    host::SysResult write_only = host_.OpenFile(path, host::Access::kWrite);
    ActOnInterruption(write_only);
    if (write_only.ok()) {
      CloseGivenUp(static_cast<int>(write_only.value));
      end_.RaiseError(kPathFileAccessError);
    }
    system_error = write_only.error;
  }
  end_.RaiseError(ErrorForSystemError(FileOperation::kOpenForAppending, system_error, false));
}

}  // namespace varno1
