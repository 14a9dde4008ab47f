// varno1-kit view: a concordance shown on the terminal, the key in one column on every line.
#pragma once

#include <span>
#include <string>

#include "kit/kit.h"

namespace varno1::kit {

int RunView(std::span<const std::string> arguments, KitStreams streams);

}  // namespace varno1::kit
