// How many processors the process may keep busy, for work split over threads.
#pragma once

namespace varno1::host {

// The processors of the process's affinity mask, and on Linux no more than its control groups'
// CPU quota allows; at least 1.
int UsableProcessors();

}  // namespace varno1::host
