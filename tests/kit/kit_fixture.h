// A scratch directory with a text in it, the kit's check and the tool's own run on that text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kit/concordance_files.h"
#include "kit/run_kit.h"

namespace varno1::testing {

class TextFixture {
 public:
  explicit TextFixture(const std::string& text) { directory_.Write("IN.TXT", text); }

  // varno1-kit check [options] IN.TXT [code], in the directory.
  KitResult Check(const std::vector<std::string>& words) const {
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return RunKitBinary(arguments, "", directory_.path());
  }

  // varno1-kit check /dev/stdin CODE with the text through a pipe (Linux only).
  KitResult CheckPiped(const std::string& code) const {
    return RunProgram({"/bin/sh", "-c", std::string("cat IN.TXT | ") + VARNO1_KIT_BINARY + " check /dev/stdin " + code},
                      "", directory_.path());
  }

  // The context lines the tool itself writes for `code` into a new output file.
  size_t ToolLines(const std::string& code) const {
    std::filesystem::remove(directory_.path() + "/OUT.TXT");
    RunProgram({VARNO1_BINARY, "IN.TXT", "OUT.TXT", code}, "", directory_.path());
    std::string lines = directory_.Read("OUT.TXT");
    size_t count = 0;
    for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at + 2)) ++count;
    return count;
  }

 private:
  TemporaryDirectory directory_;
};

}  // namespace varno1::testing
