// varno1-kit sort: a concordance's lines ordered by the characters right or left of the key.
#pragma once

#include <span>
#include <string>

#include "kit/kit.h"

namespace varno1::kit {

int RunSort(std::span<const std::string> arguments, KitStreams streams);

}  // namespace varno1::kit
