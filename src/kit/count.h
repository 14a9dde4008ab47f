// varno1-kit count: the most frequent neighbours of the key, or the hits per tag.
#pragma once

#include <span>
#include <string>

#include "kit/kit.h"

namespace varno1::kit {

int RunCount(std::span<const std::string> arguments, KitStreams streams);

}  // namespace varno1::kit
