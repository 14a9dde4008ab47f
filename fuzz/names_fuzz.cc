// The name interpreter over arbitrary names, for opening and for deleting: a name is either
// refused with error 64 or 68, or becomes a device, or a full path in the drive C: form
// (capitals, one "\" between parts, no "." or ".." part, no refused byte) of at most 129 bytes
// besides the current directory, that interprets to itself again unless it is longer than 129
// bytes from the root; a wildcard in the last part as written refuses an opening. Looking at a
// name silently agrees with interpreting it. Only the current directory is asked of the system.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "runtime/errors.h"
#include "runtime/names.h"
#include "runtime/runtime.h"

namespace varno1::fuzz {
namespace {

constexpr std::string_view kDirectory = "/home/user/texts";

class FixedDirectoryHost : public testing::FakeHost {
 public:
  host::SysResult CurrentDirectory(std::string& path) override {
    path = kDirectory;
    return host::SysResult::Value(0);
  }
};

void CheckFullPath(const DiskName& disk) {
  const ByteString& path = disk.full_path;
  FUZZ_CHECK(path.size() <= kMaxFullPathLength + kDirectory.size());
  FUZZ_CHECK(path.rfind("C:\\", 0) == 0);
  FUZZ_CHECK(path.find("\\\\") == std::string::npos);
  FUZZ_CHECK(path.size() == 3 || path.back() != '\\');
  for (size_t at = 2; at < path.size(); ++at) {
    auto byte = static_cast<unsigned char>(path[at]);
    FUZZ_CHECK(byte >= 0x20 && !(byte >= 'a' && byte <= 'z'));
    FUZZ_CHECK(std::string_view("\"+,:;<=>[]|/").find(path[at]) == std::string_view::npos);
  }
  ByteString joined = "C:";
  for (const std::string& part : disk.parts) {
    FUZZ_CHECK(!part.empty() && part != "." && part != "..");
    joined += '\\';
    for (char c : part) joined += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (disk.parts.empty()) joined += '\\';
  FUZZ_CHECK(joined == path);
}

void CheckName(const std::string& name, NameUse use) {
  FixedDirectoryHost host;
  Runtime runtime(host);
  NameInterpreter names(host, runtime.end);
  InterpretedName interpreted;
  std::optional<InterpretedName> looked = names.Look(name, use);
  if (std::optional<testing::RunEnded> ended = testing::EndOf([&] { interpreted = names.Interpret(name, use); })) {
    FUZZ_CHECK(ended->exit_code == kBadFileName || ended->exit_code == kDeviceUnavailable);
    FUZZ_CHECK(!looked);
    return;
  }
  FUZZ_CHECK(looked && looked->device == interpreted.device && looked->disk.full_path == interpreted.disk.full_path);
  if (interpreted.device != Device::kNone) {
    FUZZ_CHECK(use == NameUse::kOpening && name.size() >= 5 && name[4] == ':');
    return;
  }
  // A name to be opened whose last part, as written, holds a wildcard is refused.
  std::string_view last(name);
  while (!last.empty() && (last.back() == '\\' || last.back() == '/')) last.remove_suffix(1);
  last.remove_prefix(std::min(last.size(), last.find_last_of("\\/") + 1));
  FUZZ_CHECK(use == NameUse::kDeleting || last.find_first_of("*?") == std::string_view::npos);
  CheckFullPath(interpreted.disk);
  // The full path is a name of its own that means the same file. (A wildcard part followed by
  // "." is taken when opening, but the full path then ends in the wildcard and is refused; and
  // from the root the whole path counts.)
  const ByteString& full_path = interpreted.disk.full_path;
  bool wildcard_last = full_path.find_first_of("*?", full_path.rfind('\\')) != std::string::npos;
  bool too_long_from_root = full_path.size() > kMaxFullPathLength;
  std::optional<testing::RunEnded> ended =
      testing::EndOf([&] { FUZZ_CHECK(names.Interpret(full_path, use).disk.full_path == full_path); });
  if (ended) {
    FUZZ_CHECK(ended->exit_code == kBadFileName && (too_long_from_root || (use == NameUse::kOpening && wildcard_last)));
  }
}

}  // namespace
}  // namespace varno1::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  varno1::fuzz::CheckName(name, varno1::NameUse::kOpening);
  varno1::fuzz::CheckName(name, varno1::NameUse::kDeleting);
  return 0;
}
