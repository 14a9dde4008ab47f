#include "host/command_line.h"

namespace varno1::host {

// The bytes that end an unquoted program name, as the system's command interpreter reads it.
constexpr std::string_view kProgramNameEnds = " \t,;=";

std::string CommandTailAfterProgram(std::string_view command_line) {
  size_t end = 0;
  if (!command_line.empty() && command_line.front() == '"') {
    end = command_line.find('"', 1);
    end = end == std::string_view::npos ? command_line.size() : end + 1;
  } else {
    end = command_line.find_first_of(kProgramNameEnds);
    if (end == std::string_view::npos) end = command_line.size();
  }
  return std::string(command_line.substr(end));
}

}  // namespace varno1::host
