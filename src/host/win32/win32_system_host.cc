#include "host/system_host.h"
#include "host/win32/win32_host.h"

namespace varno1::host {

// The command line is the system's, read whole: the arguments as split are not needed.
std::unique_ptr<Host> MakeSystemHost(int, char**) { return std::make_unique<Win32Host>(); }

}  // namespace varno1::host
