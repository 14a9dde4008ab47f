// Deleting the disk files a name leads to, with wildcards in its last part: plain files only,
// never one that a channel holds, never a read-only one. Every refusal raises its numbered
// error through the common end of the run; the files deleted before it stay deleted.
#pragma once

#include <string>
#include <string_view>

#include "runtime/file_identity.h"
#include "runtime/names.h"
#include "runtime/open_channels.h"

namespace varno1 {

class FileDeletion {
 public:
  FileDeletion(OpenChannels& open, NameInterpreter& names)
      : open_(open), host_(open.host()), end_(open.run_end()), names_(names) {}

  // With `only`, deletes only when the name still leads to this very file and it is empty;
  // otherwise nothing matches.
  void Delete(std::string_view name, const FileIdentity* only);

 private:
  void DeleteMatches(const DiskName& name, const FileIdentity* only);
  void DeleteEntry(const std::string& host_path, const ByteString& full_path, const FileIdentity* only);

  OpenChannels& open_;
  host::Host& host_;
  RunEnd& end_;
  NameInterpreter& names_;
};

}  // namespace varno1
