// Concordances made by hand for the kit's tests: context lines laid out as the tool writes
// them, in files of a scratch directory that the kit is run in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varno1::testing {

// A context line and its CR LF: `left` padded on the left with spaces to the 36 bytes before
// the key, then the key, `right` and `tag`.
std::string ContextRecord(std::string_view left, std::string_view key, std::string_view right,
                          std::string_view tag = "");

std::string Joined(const std::vector<std::string>& records);

// A directory of its own, removed with everything in it at the end of the test.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace varno1::testing
