#include "kit/concordance_files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace varno1::testing {

std::string ContextRecord(std::string_view left, std::string_view key, std::string_view right, std::string_view tag) {
  if (left.size() > 36) throw std::invalid_argument("more than 36 bytes before the key");
  std::string record(36 - left.size(), ' ');
  record.append(left).append(key).append(right).append(tag).append("\r\n");
  return record;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string joined;
  for (const std::string& record : records) joined += record;
  return joined;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "v1kitXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchDirectory::Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

}  // namespace varno1::testing
