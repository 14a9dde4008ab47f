// The command tail of a system that hands a program its command line whole (Windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varno1::host {

// What follows the program's name, the first word, which may be quoted: from a quote to the
// next quote (or the end), otherwise up to the first blank or tab. The rest is kept as it
// stands, the blanks before the first argument included.
std::string CommandTailAfterProgram(std::string_view command_line);

}  // namespace varno1::host

namespace varno1::host {

// Windows: the arguments after the program's name as the wide command line holds them, each
// in UTF-8, so that characters outside the system's code page come through whole.
std::vector<std::string> WideArgumentsAsUtf8();

}  // namespace varno1::host
