// A scratch directory with a text in it, the kit's check and the tool's own run on that text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kit/run_kit.h"

namespace varno1::testing {

class TextFixture {
 public:
  explicit TextFixture(const std::string& text) {
    char pattern[] = "/tmp/v1kcXXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    std::ofstream(directory_ + "/IN.TXT", std::ios::binary) << text;
  }
  ~TextFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  TextFixture(const TextFixture&) = delete;
  TextFixture& operator=(const TextFixture&) = delete;

  // varno1-kit check [options] IN.TXT [code], in the directory.
  KitResult Check(const std::vector<std::string>& words) const {
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return RunKitBinary(arguments, "", directory_);
  }

  // The context lines the tool itself writes for `code` into a new output file.
  size_t ToolLines(const std::string& code) const {
    std::filesystem::remove(directory_ + "/OUT.TXT");
    RunProgram({VARNO1_BINARY, "IN.TXT", "OUT.TXT", code}, "", directory_);
    std::ifstream out(directory_ + "/OUT.TXT", std::ios::binary);
    std::ostringstream bytes;
    bytes << out.rdbuf();
    std::string lines = bytes.str();
    size_t count = 0;
    for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at + 2)) ++count;
    return count;
  }

 private:
  std::string directory_;
};

}  // namespace varno1::testing
