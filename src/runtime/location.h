// Where a failure happened, as the report prints it: the module's 8-byte name field, the
// module's segment and the offset of the step under way. All are fixed constants, so the same
// failure prints the same location in every run and every build.
#pragma once

#include <cstdint>

namespace varno1 {

struct Module {
  char name[9];  // exactly 8 bytes, blank-padded, plus the terminating NUL
  uint16_t segment;
};

struct Step {
  const Module* module;
  uint16_t offset;
};

// The module the run starts in, and the step a report names before any other is set.
inline constexpr Module kMainModule{"VARNO1IN", 0x1A3F};
inline constexpr Step kStartStep{&kMainModule, 0x0010};

}  // namespace varno1
