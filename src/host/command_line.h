// The command tail of a system that hands a program its command line whole (Windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varno1::host {

// What follows the program's name, the first word, as the system's command interpreter ends
// it: a quoted name at its closing quote (or the end), an unquoted one at the first blank, tab,
// comma, semicolon or equals sign. The rest is kept as it stands, the byte that ended the name
// and the blanks before the first argument included.
std::string CommandTailAfterProgram(std::string_view command_line);

}  // namespace varno1::host

namespace varno1::host {

// Windows: the arguments after the program's name as the wide command line holds them, each
// in UTF-8, so that characters outside the system's code page come through whole.
std::vector<std::string> WideArgumentsAsUtf8();

}  // namespace varno1::host
