#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "kit/kit.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // The streams carry bytes as they are: a context line's CR LF stays CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int status = varno1::kit::RunKit(arguments, {std::cout, std::cerr});
  std::cout.flush();
  return std::cout ? status : varno1::kit::kUsageError;
}
