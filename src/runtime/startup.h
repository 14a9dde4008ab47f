// The checks and settings made before the tool's own code runs.
#pragma once

#include "host/process_host.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace varno1 {

// Honours "NO87", installs the signal handling, notes the redirections and takes the display
// over.
void StartUp(host::ProcessHost& host, Console& console, RunEnd& end);

}  // namespace varno1
