// A temporary directory of a short name of its own, for unit, end-to-end and fuzz code alike:
// files are named in it by their names relative to it, and it is removed with everything in it
// when the object goes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace varno1::testing {

class TemporaryDirectory {
 public:
  // In the system's place for temporary files, named `prefix` and six letters or digits.
  explicit TemporaryDirectory(std::string_view prefix = "v1") : path_(MakeDirectory(prefix)) {}
  ~TemporaryDirectory() {
    std::error_code ignored;
    // A read-only directory made by a test must not stop the clean-up.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Whether the name is there, as a link that leads nowhere too.
  bool Exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Path(name), ignored));
  }

 private:
  static std::string MakeDirectory(std::string_view prefix) {
    static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name(prefix);
      for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
      std::error_code error;
      if (std::filesystem::create_directory(base / name, error)) return (base / name).string();
    }
    throw std::runtime_error("no temporary directory could be made");
  }

  std::string path_;
};

}  // namespace varno1::testing
