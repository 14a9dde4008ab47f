/*
 * Makes the program's Host a PosixHost, handing it the command line.
 */
#include "host/posix/posix_host.h"
#include "host/system_host.h"

namespace varno1::host {

std::unique_ptr<Host> MakeSystemHost(int argc, char** argv) { return std::make_unique<PosixHost>(argc, argv); }

}  // namespace varno1::host
