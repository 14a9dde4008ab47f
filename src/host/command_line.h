// The command tail of a system that hands a program its command line whole (Windows).
#pragma once

#include <string>
#include <string_view>

namespace varno1::host {

// What follows the program's name, the first word, as the system's command interpreter ends
// it: a quoted name at its closing quote (or the end), an unquoted one at the first blank, tab,
// comma, semicolon or equals sign. The rest is kept as it stands, the byte that ended the name
// and the blanks before the first argument included.
std::string CommandTailAfterProgram(std::string_view command_line);

}  // namespace varno1::host
