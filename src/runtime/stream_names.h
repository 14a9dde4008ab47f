// Names that lead to an open stream rather than to an entry of a directory: /dev/stdin,
// /dev/fd/N, /proc/self/fd/N, and any symbolic link that leads to one of them.
#pragma once

#include <string>

#include "host/host.h"

namespace varno1 {

// Whether resolving `path` on the host, link by link, passes through a process's descriptor
// (an entry of /proc/P/fd or /proc/P/task/T/fd). A name that cannot be followed to its end
// does not.
bool PassesThroughDescriptor(host::Host& host, const std::string& path);

}  // namespace varno1
