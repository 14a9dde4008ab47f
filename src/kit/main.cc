#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "kit/kit.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "host/command_line.h"
#endif

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // the terminal's encoding, for the characters shown
  std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef _WIN32
  // The streams carry bytes as they are (a context line's CR LF stays CR LF), and `code`
  // takes its characters as they were typed.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (!arguments.empty() && arguments[0] == "code") arguments = varno1::host::WideArgumentsAsUtf8();
#endif
  int status = varno1::kit::RunKit(arguments, {std::cout, std::cerr});
  std::cout.flush();
  return std::cout ? status : varno1::kit::kUsageError;
}
