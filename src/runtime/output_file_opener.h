// Finding or making the file a channel appends to, and claiming it. The name may be taken or
// given up by others between the look and the open; each open then acts on what is there at
// that moment. Every refusal raises its numbered error through the common end of the run.
#pragma once

#include <optional>
#include <string>

#include "runtime/file_identity.h"
#include "runtime/open_channels.h"

namespace varno1 {

class OutputFileOpener {
 public:
  explicit OutputFileOpener(OpenChannels& open) : open_(open), host_(open.host()), end_(open.run_end()) {}

  // The descriptor of the file at the host path, opened for reading and writing; a missing
  // file is made first.
  int Open(const std::string& path);
  // The output may be neither the open input nor the file standard output writes to (the
  // screen's text would land on the context lines), and no other writer may hold it; while the
  // channel is open it holds the file against every writer that locks. When any of these ends
  // the run nothing has been read or written, the descriptor is closed and the file is as it
  // was.
  void Claim(int handle, const ByteString& full_path, const FileIdentity& identity);

 private:
  std::optional<int> OpenExisting(const std::string& path);
  bool CreateEmptyFile(const std::string& path, bool may_look_again);
  [[noreturn]] void RaiseAppendingRefusal(const std::string& path, host::SystemError system_error);
  bool IsStandardOutputFile(const FileIdentity& identity);

  OpenChannels& open_;
  host::Host& host_;
  RunEnd& end_;
};

}  // namespace varno1
