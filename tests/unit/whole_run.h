// Runs of the tool, or of a piece of it, on a test's host, to the end they reach: the fake
// hosts end the process by throwing `RunEnded`, which these catch.
#pragma once

#include <optional>
#include <string>

#include "runtime/runtime.h"
#include "tool/varno1.h"
#include "unit/fake_host.h"

namespace varno1::testing {

// How `body` ended the run, or nothing when it came back.
template <class Body>
std::optional<RunEnded> EndOf(Body&& body) {
  try {
    body();
  } catch (const RunEnded& ended) {
    return ended;
  }
  return std::nullopt;
}

// The exit code of the end `body` reached, or -1 when it came back.
template <class Body>
int ExitCodeOf(Body&& body) {
  std::optional<RunEnded> ended = EndOf(body);
  return ended ? ended->exit_code : -1;
}

// The whole tool on `runtime`, from the command tail to the common end: its exit code.
inline int RunWholeTool(Runtime& runtime) { return ExitCodeOf([&] { RunVarno1(runtime); }); }

// The same on a runtime of its own on `host`.
inline int RunWholeTool(host::Host& host) {
  Runtime runtime(host);
  return RunWholeTool(runtime);
}

// The same with `command_tail` on the command line of `fake`, which `host` is or wraps.
inline int RunWholeTool(host::Host& host, FakeHost& fake, const std::string& command_tail) {
  fake.command_tail = command_tail;
  return RunWholeTool(host);
}
inline int RunWholeTool(FakeHost& host, const std::string& command_tail) {
  return RunWholeTool(host, host, command_tail);
}

}  // namespace varno1::testing
