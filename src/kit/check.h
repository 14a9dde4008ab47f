// varno1-kit check [--encoding gbk|big5] TEXT [CODE]: what the tool will meet in TEXT.
#pragma once

#include <span>
#include <string>

#include "kit/kit.h"

namespace varno1::kit {

// Status 0: nothing that changes what a run gives; 1: findings that make its result differ
// from what a reader expects; 3: the run will end with an error report; 2: the kit's own
// usage and input errors.
int RunCheck(std::span<const std::string> arguments, KitStreams streams);

}  // namespace varno1::kit
