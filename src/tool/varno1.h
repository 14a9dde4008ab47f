// The tool's own sequence, from the banner to the end of the run.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

[[noreturn]] void RunVarno1(Runtime& runtime);

}  // namespace varno1
