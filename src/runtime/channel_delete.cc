// Deleting the disk files a name leads to, with wildcards in its last part.
#include "runtime/channels.h"

#include "runtime/errors.h"

namespace varno1 {

void Channels::DeleteFiles(std::string_view name) {
  if (name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  DeleteMatches(names_.Interpret(name, NameUse::kDeleting).disk, nullptr);
}

void Channels::DeleteFiles(std::string_view name, const FileIdentity& only) {
  if (name.empty()) end_.RaiseError(kBadFileNameOrNumber);
  DeleteMatches(names_.Interpret(name, NameUse::kDeleting).disk, &only);
}

void Channels::DeleteMatches(const DiskName& name, const FileIdentity* only) {
  if (name.parts.empty()) end_.RaiseError(kFileNotFound);
  const std::string& last = name.parts.back();
  if (!HasWildcard(last)) {
    HostPath path = ResolveOnHost(host_, name.root, name.parts);
    RaiseLookupFailure(path, FileOperation::kDelete);
    DeleteEntry(path.path, name.full_path, only);
    return;
  }
  std::vector<std::string> directory_parts(name.parts.begin(), name.parts.end() - 1);
  HostPath directory = ResolveOnHost(host_, name.root, directory_parts);
  RaiseLookupFailure(directory, FileOperation::kDelete);
  std::vector<std::string> entries;
  if (!host_.ListDirectory(directory.path, entries).ok()) end_.RaiseError(kFileNotFound);
  ByteString directory_full_path = name.full_path.substr(0, name.full_path.rfind('\\') + 1);
  bool matched = false;
  for (const std::string& entry : entries) {
    // Names that begin with a dot are hidden.
    if (entry.front() == '.' || !MatchesPattern(last, entry)) continue;
    std::string host_path = directory.Entry(entry);
    host::FileInfo info;
    if (!host_.Status(host_path, info).ok() || info.type != host::FileType::kRegular) continue;
    ByteString full_path = directory_full_path;
    for (char c : entry) full_path += ToCapital(c);
    DeleteEntry(host_path, full_path, only);
    matched = true;
  }
  if (!matched) end_.RaiseError(kFileNotFound);
}

// Only plain files are deleted. A symbolic link is removed itself; its target stays.
void Channels::DeleteEntry(const std::string& host_path, const ByteString& full_path, const FileIdentity* only) {
  // A name that leads to an open stream (standard input) is not an entry of a directory: the
  // empty file it gave is not the user's to lose, and the links it passes are kept.
  if (only != nullptr && host_.LeadsToOpenStream(host_path)) return;
  host::FileInfo info;
  if (!host_.Status(host_path, info).ok() || info.type != host::FileType::kRegular) end_.RaiseError(kFileNotFound);
  FileIdentity identity{info.device, info.inode};
  // The empty-file rule: only the very file that was measured, and only while it is empty.
  if (only != nullptr && (identity != *only || info.size != 0)) end_.RaiseError(kFileNotFound);
  if (records_.FindDiskFile(full_path, &identity) != nullptr) end_.RaiseError(kFileAlreadyOpen);
  if (!info.writable) end_.RaiseError(kPathFileAccessError);  // read-only, for every user
  host::SysResult removed = host_.RemoveFile(host_path);
  if (!removed.ok()) end_.RaiseError(ErrorForSystemError(FileOperation::kDelete, removed.error, false));
}

}  // namespace varno1
