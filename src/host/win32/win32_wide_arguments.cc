/*
 * Splits the process's own command line and returns the words after the program name as UTF-8, or
 * an empty list when the split fails.
 */
#include "host/command_line.h"
#include "host/win32/win32_api.h"

#include <shellapi.h>  // after windows.h, which it builds on

namespace varno1::host {

std::vector<std::string> WideArgumentsAsUtf8() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, words[i], -1, nullptr, 0, nullptr, nullptr);
    // The byte count includes the terminator: "abc" gives 4, and the string holds 3.
    std::string argument(bytes > 0 ? static_cast<size_t>(bytes - 1) : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, words[i], -1, argument.data(), bytes, nullptr, nullptr);
    arguments.push_back(argument);
  }
  LocalFree(words);
  return arguments;
}

}  // namespace varno1::host
