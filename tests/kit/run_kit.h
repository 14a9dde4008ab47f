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

// Any program, its first word the binary, under the launcher the kit runs under (Wine).
KitResult RunProgram(std::vector<std::string> command, const std::string& stdin_bytes = "",
                     const std::string& directory = "");

// True when the programs run under Wine: their text is then in code page 936.
inline bool UnderWine() { return std::string(VARNO1_LAUNCHER).size() != 0; }

// Text the kit shows on the terminal: UTF-8 here, code page 936 under Wine.
inline std::string Shown(const char* utf8, const char* gbk) { return UnderWine() ? gbk : utf8; }

}  // namespace varno1::testing
