// A short temporary directory that is the working directory while it lives, so that a test
// hands the file layer relative names only; it is removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace varno1::testing {

class ScratchDir {
 public:
  ScratchDir() {
    path_ = MakeDirectory();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Path(name), ignored));
  }

 private:
  // A new directory of a name no other test holds, in the system's place for them ("/tmp").
  static std::string MakeDirectory() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path path = base / ("v1u" + std::to_string(random() % 1000000000));
      std::error_code error;
      if (std::filesystem::create_directory(path, error)) return path.string();
    }
    throw std::runtime_error("no scratch directory could be made");
  }

  std::string path_;
  std::filesystem::path previous_;
};

}  // namespace varno1::testing
