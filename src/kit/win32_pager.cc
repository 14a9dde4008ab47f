/*
 * Tells whether standard output is a console and pipes text to a pager, returning false where none
 * is started.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/pager.h"

namespace varno1::kit {

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool TerminalShowsMarks() { return false; }

bool WriteThroughPager(std::string_view text) {
  const char* pager = std::getenv("PAGER");
  std::string command = pager != nullptr ? pager : "more";
  if (command.empty() || command == "cat") return false;
  // Binary mode keeps line ends as they are; text mode would write each LF as CR LF.
  FILE* pipe = _popen(command.c_str(), "wb");  // the command interpreter runs it
  if (pipe == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), pipe);
  // Waits until the pager's command ends.
  _pclose(pipe);
  return true;
}

}  // namespace varno1::kit
