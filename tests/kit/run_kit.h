// Runs the built varno1-kit binary with arguments and standard input bytes in a directory,
// capturing standard output and standard error apart, byte for byte.
#pragma once

#include <string>
#include <vector>

namespace varno1::testing {

struct KitResult {
  int exit_code = -1;  // 128 + n when killed by signal n
  std::string out;
  std::string err;
};

// `directory` is the working directory of the run; empty keeps the test's own.
KitResult RunKitBinary(const std::vector<std::string>& arguments, const std::string& stdin_bytes = "",
                       const std::string& directory = "");

}  // namespace varno1::testing
