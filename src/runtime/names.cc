/*
 * Turns a name as written into a device with its options, or into a disk name made of a root, a
 * list of parts and a full path, and finds such parts on the host. Interpret and Look share
 * InterpretInto, which passes refusals back as error numbers; only Interpret raises them. The
 * parts keep their written letters, while the full path is built from them in capitals.
 * ResolveOnHost walks the parts from the root and takes the host's own spelling wherever an entry
 * matches.
 */
#include "runtime/names.h"

#include <algorithm>
#include <array>

#include "runtime/critical_condition.h"
#include "runtime/errors.h"
#include "runtime/system_errors.h"

namespace varno1 {
namespace {

struct DeviceWord {
  std::string_view word;
  Device device;
};

constexpr std::array<DeviceWord, 9> kDeviceWords{{
    {"KYBD", Device::kKeyboard},
    {"SCRN", Device::kScreen},
    {"CONS", Device::kConsole},
    {"COM1", Device::kCom1},
    {"COM2", Device::kCom2},
    {"LPT1", Device::kLpt1},
    {"LPT2", Device::kLpt2},
    {"LPT3", Device::kLpt3},
    {"PIPE", Device::kPipe},
}};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsRefusedByte(char c) {
  // Without the cast, a signed char above 127 would be negative and be refused as a control byte.
  auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20) return true;
  return std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

bool EqualWithoutCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many bytes of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToCapital(x) == ToCapital(y); });
}

Device LookUpDeviceWord(std::string_view name) {
  // The colon is required: "com1:9600" is a device with the options "9600", while "COM1" alone is
  // a disk name. The size test also makes the cut after five bytes in InterpretInto valid; "COM1:"
  // leaves empty options.
  if (name.size() < 5 || name[4] != ':') return Device::kNone;
  for (const DeviceWord& entry : kDeviceWords) {
    if (EqualWithoutCase(name.substr(0, 4), entry.word)) return entry.device;
  }
  return Device::kNone;
}

ByteString JoinFullPath(std::string_view drive, const std::vector<std::string>& parts) {
  ByteString full_path(drive);
  // Each part brings its own separator, so only the bare root needs one here: no parts give "C:\",
  // and "dir" with "a.txt" gives "C:\DIR\A.TXT".
  if (parts.empty()) full_path += '\\';
  for (const std::string& part : parts) {
    full_path += '\\';
    for (char c : part) full_path += ToCapital(c);
  }
  return full_path;
}

// How many parts of the current directory the parts of a full path still begin with, compared
// in capitals.
size_t SharedLeadingParts(const std::vector<std::string>& parts, const std::vector<std::string>& directory) {
  size_t shared = 0;
  while (shared < directory.size() && shared < parts.size() && EqualWithoutCase(parts[shared], directory[shared])) {
    ++shared;
  }
  return shared;
}

enum class ListingRefusal { kDirectoryGone, kCannotLook, kNameAsWritten };

ListingRefusal ClassifyListingRefusal(host::SystemError system_error) {
  // Tested before the kinds below, so a critical condition stops the lookup whatever kind the
  // error would be classed as.
  if (CriticalConditionError(system_error, false)) return ListingRefusal::kCannotLook;
  switch (host::ClassifyError(system_error)) {
    case host::ErrorKind::kNotFound:
    case host::ErrorKind::kPathNotFound:
      return ListingRefusal::kDirectoryGone;
    case host::ErrorKind::kNoMemory:
    case host::ErrorKind::kNoHandle:
      return ListingRefusal::kCannotLook;
    default:
      return ListingRefusal::kNameAsWritten;
  }
}

// "X:", or for the share that a current directory without a drive is on ("//srv/share"), the
// share in the system's form: "\\SRV\SHARE".
ByteString DriveOfFullPath(char drive, std::string_view root) {
  if (drive != '\0') return ByteString{drive, ':'};
  ByteString share;
  for (char c : root) share += IsSeparator(c) ? '\\' : ToCapital(c);
  return share;
}

}  // namespace

char ToCapital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool HasWildcard(std::string_view part) { return part.find_first_of("*?") != std::string_view::npos; }

// Greedy with one step back to the last "*": time grows with the product of the lengths.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // `star` is the last "*" met and `star_n` the place in the name where its run ends for now. On a
  // mismatch the run takes one more byte and matching resumes after the star. For "a*b" and
  // "acbb", the run grows over "c", the first "b" matches too early, the run takes it too, and the
  // last "b" completes the match.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t star_n = 0;
  while (n < name.size()) {
    // Tested before the letters, or a "*" in the name itself would use up the pattern's star as a
    // plain byte.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || ToCapital(pattern[p]) == ToCapital(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

InterpretedName NameInterpreter::Interpret(std::string_view name, NameUse use) {
  InterpretedName result;
  if (int refusal = InterpretInto(name, use, result)) end_.RaiseError(refusal);
  return result;
}

std::optional<InterpretedName> NameInterpreter::Look(std::string_view name, NameUse use) {
  InterpretedName result;
  if (InterpretInto(name, use, result) != 0) return std::nullopt;
  return result;
}

int NameInterpreter::InterpretInto(std::string_view name, NameUse use, InterpretedName& result) {
  if (use == NameUse::kOpening) result.device = LookUpDeviceWord(name);
  if (result.device != Device::kNone) {
    result.options = ByteString(name.substr(5));
    return 0;
  }
  return FormFullPath(name, use, result.disk);
}

int NameInterpreter::FormFullPath(std::string_view name, NameUse use, DiskName& disk) {
  // Where two separators would name a share, the name is none of the tool's.
  if (host_.HasShareNames() && name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) return kBadFileName;
  char drive = host_.CurrentDrive();
  // A drive letter does not make the name absolute: "c:x" starts from the current directory of
  // drive C.
  if (name.size() >= 2 && name[1] == ':') {
    drive = ToCapital(name[0]);
    name.remove_prefix(2);
  }
  // A drive the system lacks is refused before anything else is looked at.
  std::optional<std::string> root = host_.DriveRoot(drive);
  if (!root) return kDeviceUnavailable;
  disk.root = *root;
  const ByteString drive_part = DriveOfFullPath(drive, disk.root);
  std::vector<std::string> directory;  // the current directory's parts, for a relative name
  // An empty rest, as in "C:", counts as relative and gives the current directory itself.
  if (name.empty() || !IsSeparator(name.front())) {
    if (int refusal = AddCurrentDirectory(drive, disk)) return refusal;
    // Copied now because a ".." in the name removes parts from disk.parts, and the length check
    // below needs the directory as it was.
    directory = disk.parts;
  }
  while (!name.empty()) {
    size_t end = 0;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view part = name.substr(0, end);
    name.remove_prefix(end);
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    if (part.empty()) continue;
    // The separators after the part are already gone, so in "A\B\" the part "B" still counts as
    // the last.
    if (int refusal = AddPart(disk, part, name.empty(), use)) return refusal;
  }
  disk.full_path = JoinFullPath(drive_part, disk.parts);
  // With \WORK\DEEP as the current directory, "A.TXT" counts as "C:\A.TXT", 8 bytes, and "..\X"
  // shares only WORK and counts as "C:\X". A name from the root has an empty `directory`, so all
  // its parts count. Exactly 129 bytes still pass.
  size_t shared = SharedLeadingParts(disk.parts, directory);
  std::vector<std::string> counted(disk.parts.begin() + static_cast<std::ptrdiff_t>(shared), disk.parts.end());
  return JoinFullPath(drive_part, counted).size() > kMaxFullPathLength ? kBadFileName : 0;
}

int NameInterpreter::AddCurrentDirectory(char drive, DiskName& disk) {
  std::string directory;
  if (!host_.DriveDirectory(drive, directory).ok()) return kDeviceUnavailable;
  std::string_view rest = directory;
  while (!rest.empty()) {
    size_t end = rest.find('/');
    if (end == std::string_view::npos) end = rest.size();
    // These parts do not go through AddPart, so a current directory whose name would be refused if
    // typed can still be used.
    if (end > 0) disk.parts.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return 0;
}

int NameInterpreter::AddPart(DiskName& disk, std::string_view part, bool last, NameUse use) {
  if (part == ".") return 0;
  if (part == "..") {
    // Going above the root is an error; the name does not simply stay at the root.
    if (disk.parts.empty()) return kBadFileName;
    disk.parts.pop_back();
    return 0;
  }
  // Three or more dots, a leading dot with more after it, or a second dot.
  if (part.front() == '.' || std::count(part.begin(), part.end(), '.') > 1) return kBadFileName;
  if (std::any_of(part.begin(), part.end(), IsRefusedByte)) return kBadFileName;
  if (last && use == NameUse::kOpening && HasWildcard(part)) return kBadFileName;
  disk.parts.emplace_back(part);
  return 0;
}

std::string MatchEntry(const std::vector<std::string>& entries, std::string_view part) {
  // The search needs the entries in byte order. With "README" and "readme" present, "readme" finds
  // itself, while "ReadMe" gets "README", which sorts first.
  if (std::binary_search(entries.begin(), entries.end(), part)) return std::string(part);
  auto it = std::find_if(entries.begin(), entries.end(),
                         [part](const std::string& entry) { return EqualWithoutCase(entry, part); });
  return it == entries.end() ? std::string() : *it;
}

std::string HostPath::Entry(std::string_view name) const {
  std::string entry = path;
  if (entry.empty() || entry.back() != '/') entry.push_back('/');
  entry += name;
  return entry;
}

HostPath ResolveOnHost(host::FileHost& host, std::string_view root, const std::vector<std::string>& parts) {
  HostPath result{std::string(root)};
  if (parts.empty()) {
    result.path.push_back('/');
    return result;
  }
  std::vector<std::string> entries;
  bool unmatched = false;  // a part matched nothing: it and the rest are kept as written
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    // At the root the path has no separator yet, so one is added for the listing; "D:" alone would
    // mean that drive's current directory on Windows.
    std::string directory = result.path.size() == root.size() ? result.path + "/" : result.path;
    std::string entry = part;
    host::FileInfo info;
    // The directory is listed only when the part as written is not found, and after the first
    // unmatched part the host is not asked again.
    if (!unmatched && !host.LinkStatus(result.path + "/" + part, info).ok()) {
      host::SysResult listed = host.ListDirectory(directory, entries);
      ListingRefusal refusal = listed.ok() ? ListingRefusal::kNameAsWritten : ClassifyListingRefusal(listed.error);
      if (!listed.ok() && refusal == ListingRefusal::kCannotLook) {
        // The path is only partly built here, so a caller has to look at refused() before using
        // it.
        result.refusal = listed.error;
        return result;
      }
      entry = listed.ok() ? MatchEntry(entries, part) : std::string();
      if (entry.empty()) {
        entry = part;
        unmatched = true;
        // An unmatched last part is normal for a file yet to be made: "DIR\NEW.TXT" with an entry
        // "dir" gives "/dir/NEW.TXT" and no missing directory. If DIR matches nothing either, the
        // flag is set.
        if (i + 1 < parts.size() || refusal == ListingRefusal::kDirectoryGone) result.directory_missing = true;
      }
    }
    result.path += "/" + entry;
  }
  return result;
}

}  // namespace varno1
