// File names as the tool's users write them: a device word and a colon, or a disk file name
// that becomes a `full path` (its drive, "\" between parts, letters as capitals). Refused names
// end the run with error 64 or 68 before any file is touched.
//
// A full path may hold at most 129 bytes, not counting, for a name that does not start at the
// root, the parts of the current directory that it still begins with: the limit is on what the
// user wrote, so that every name works in a deep directory.
//
// The drives are the host's: a drive it does not have is error 68, and a name without one is on
// the drive of the current directory; a relative name starts from its drive's current directory.
// Names are long: there is no 8+3 cutting. Every refusal looks at the name as written, before
// the system makes anything of it (a system that trims trailing dots and blanks, or that takes
// some names for its devices, sees only names that passed). Besides the full path, a name keeps
// its parts as written, which is how they are looked up on the host (exact match first, then
// without regard to case).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_host.h"
#include "runtime/run_end.h"
#include "runtime/text_storage.h"

namespace varno1 {

enum class Device { kNone, kKeyboard, kScreen, kConsole, kCom1, kCom2, kLpt1, kLpt2, kLpt3, kPipe };

inline constexpr size_t kMaxFullPathLength = 129;

struct DiskName {
  ByteString full_path;            // "C:\DIR\NAME.EXT"
  std::string root;                // where the drive begins among host paths (host::DriveRoot)
  std::vector<std::string> parts;  // the same parts as written (the current directory as the
                                   // system reports it), "." and ".." resolved
};

struct InterpretedName {
  Device device = Device::kNone;
  ByteString options;  // what follows a device word's colon
  DiskName disk;       // when device is kNone
};

enum class NameUse { kOpening, kDeleting };

class NameInterpreter {
 public:
  NameInterpreter(host::FileHost& host, RunEnd& end) : host_(host), end_(end) {}

  // Device words are recognised for opening only; deleting allows wildcards in the last part.
  InterpretedName Interpret(std::string_view name, NameUse use);
  // The same, silently: nothing for a name that would be refused.
  std::optional<InterpretedName> Look(std::string_view name, NameUse use);

 private:
  // Each gives the error that refuses the name, or 0.
  int InterpretInto(std::string_view name, NameUse use, InterpretedName& result);
  int FormFullPath(std::string_view name, NameUse use, DiskName& disk);
  int AddCurrentDirectory(char drive, DiskName& disk);
  int AddPart(DiskName& disk, std::string_view part, bool last, NameUse use);

  host::FileHost& host_;
  RunEnd& end_;
};

// Where a name's parts lead on the host, from the root of its drive, each part matched exactly
// or else without regard to case (the first such entry in byte order). Parts that match nothing
// are kept as written. A directory whose listing the system refuses as not there (a link on the
// path that leads nowhere) is missing; one it could not look through for want of memory or a
// handle, or for a fault of the device, is that refusal; any other refusal keeps the part as
// written, for the system's own answer when the name is used.
struct HostPath {
  std::string path;              // "/dir/name", "D:/dir/name"; the root ends in "/"
  bool directory_missing = false;  // a part before the last matches no entry, or a directory is gone
  host::SystemError refusal = {};  // the system's refusal that ended the lookup, if any

  bool refused() const { return refusal.origin != host::ErrorOrigin::kNone; }

  // The host path of an entry of this directory.
  std::string Entry(std::string_view name) const;
};
HostPath ResolveOnHost(host::FileHost& host, std::string_view root, const std::vector<std::string>& parts);

char ToCapital(char c);  // a to z only
bool HasWildcard(std::string_view part);
// "*" stands for any bytes, "?" for one; letters match without regard to case.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The name of `part` among `entries` (sorted): itself when present, else the first entry equal
// without regard to case; empty when none matches.
std::string MatchEntry(const std::vector<std::string>& entries, std::string_view part);

}  // namespace varno1
