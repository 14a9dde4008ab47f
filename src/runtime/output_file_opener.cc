#include "runtime/output_file_opener.h"

#include "host/error_kinds.h"
#include "runtime/errors.h"

namespace varno1 {
namespace {

// How often a new output file is looked for again when its name is taken each time it is made.
constexpr int kCreateAttempts = 8;

}  // namespace

// When the name is taken by the time the file is made (it appeared since the look), the file
// that is there is opened instead.
int OutputFileOpener::Open(const std::string& path) {
  for (int attempt = 1;; ++attempt) {
    if (std::optional<int> handle = OpenExisting(path)) return *handle;
    if (CreateEmptyFile(path, attempt < kCreateAttempts)) break;
  }
  host::SysResult opened = host_.OpenFile(path, host::Access::kReadWrite);
  if (!opened.ok()) RaiseAppendingRefusal(path, opened.error);
  return static_cast<int>(opened.value);
}

void OutputFileOpener::Claim(int handle, const ByteString& full_path, const FileIdentity& identity) {
  if (IsStandardOutputFile(identity) || open_.FindDiskFile(full_path, &identity) != nullptr) {
    open_.CloseGivenUp(handle);
    end_.RaiseError(kFileAlreadyOpen);
  }
  host::SysResult locked = host_.LockFile(handle);
  if (!locked.ok()) {
    open_.CloseGivenUp(handle);
    end_.RaiseError(ErrorForSystemError(FileOperation::kLock, locked.error, false));
  }
}

// The read-only attribute is honoured for every user, so it is tested before the system is
// asked (which would let the superuser write). The file standard output writes to is refused
// before it is opened too, as a system that shares files by their opens (Windows) would refuse
// that open for the handle standard output holds. A device or FIFO is opened for writing only:
// a FIFO is not to be its own reader (that would wait for ever once its buffer is full), so
// without a reader it is unavailable. Nothing when the file is not there.
std::optional<int> OutputFileOpener::OpenExisting(const std::string& path) {
  host::FileInfo info;
  bool exists = host_.Status(path, info).ok();
  bool regular = exists && info.type == host::FileType::kRegular;
  if (regular && IsStandardOutputFile(FileIdentity{info.device, info.inode})) end_.RaiseError(kFileAlreadyOpen);
  if (regular && !info.writable) end_.RaiseError(kPathFileAccessError);
  bool device = exists && info.type == host::FileType::kOther;
  host::SysResult opened = host_.OpenFile(path, device ? host::Access::kWrite : host::Access::kReadWrite);
  open_.ActOnInterruption(opened);
  if (opened.ok()) return static_cast<int>(opened.value);
  if (host::ClassifyError(opened.error) != host::ErrorKind::kNotFound) RaiseAppendingRefusal(path, opened.error);
  return std::nullopt;
}

// Makes the file and closes it again. False when the name is taken by then and it may be looked
// at again.
bool OutputFileOpener::CreateEmptyFile(const std::string& path, bool may_look_again) {
  host::SysResult created = host_.CreateFile(path);
  bool taken = !created.ok() && host::ClassifyError(created.error) == host::ErrorKind::kExists;
  if (taken && may_look_again) return false;
  if (!created.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kCreate, created.error, false));
  host::SysResult closed = host_.CloseFile(static_cast<int>(created.value));
  if (!closed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kClose, closed.error, false));
  return true;
}

// A file that is refused for reading and writing but can be opened for writing only is still
// refused, as access denied.
void OutputFileOpener::RaiseAppendingRefusal(const std::string& path, host::SystemError system_error) {
  if (host::ClassifyError(system_error) == host::ErrorKind::kAccessDenied) {
    host::SysResult write_only = host_.OpenFile(path, host::Access::kWrite);
    open_.ActOnInterruption(write_only);
    if (write_only.ok()) {
      open_.CloseGivenUp(static_cast<int>(write_only.value));
      end_.RaiseError(kPathFileAccessError);
    }
    system_error = write_only.error;
  }
  end_.RaiseError(ErrorForSystemError(FileOperation::kOpenForAppending, system_error, false));
}

bool OutputFileOpener::IsStandardOutputFile(const FileIdentity& identity) {
  host::FileInfo standard_output;
  return host_.StandardOutputStatus(standard_output).ok() &&
         FileIdentity{standard_output.device, standard_output.inode} == identity;
}

}  // namespace varno1
