// The host of the system the tool was built for.
#pragma once

#include <memory>

#include "host/host.h"

namespace varno1::host {

// The real host, for a process started with these arguments.
std::unique_ptr<Host> MakeSystemHost(int argc, char** argv);

}  // namespace varno1::host
