#include <iostream>
#include <string>
#include <vector>

#include "kit/kit.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int status = varno1::kit::RunKit(arguments, {std::cout, std::cerr});
  std::cout.flush();
  return std::cout ? status : varno1::kit::kUsageError;
}
