// The whole tool run on a test's host, from the command tail to the common end.
#pragma once

#include <string>

#include "runtime/runtime.h"
#include "tool/varno1.h"
#include "unit/fake_host.h"

namespace varno1::testing {

// The exit code that the run ended with.
inline int RunWholeTool(FakeHost& host, const std::string& command_tail) {
  host.command_tail = command_tail;
  Runtime runtime(host);
  try {
    RunVarno1(runtime);
  } catch (const RunEnded& ended) {
    return ended.exit_code;
  }
}

}  // namespace varno1::testing
