// A temporary directory that is the working directory while it lives, so that a test hands the
// file layer relative names only.
#pragma once

#include <filesystem>
#include <system_error>

#include "support/temporary_directory.h"

namespace varno1::testing {

class ScratchDir : public TemporaryDirectory {
 public:
  ScratchDir() : TemporaryDirectory("v1u"), previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};

}  // namespace varno1::testing
