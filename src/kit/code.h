// varno1-kit code CHAR...: each character's code in GBK and Big5, ready to give the tool as
// its CODE; varno1-kit code --reverse [--encoding gbk|big5] CODE...: the character of each code.
#pragma once

#include <span>
#include <string>

#include "kit/kit.h"

namespace varno1::kit {

// Status 0: every character has a code (every code a character); 1: some have none; 2: usage.
int RunCode(std::span<const std::string> arguments, KitStreams streams);

}  // namespace varno1::kit
