#include "tool/varno1.h"

#include <new>

#include "tool/arguments.h"
#include "tool/file_steps.h"
#include "tool/key.h"
#include "tool/scan.h"
#include "runtime/startup.h"

namespace varno1 {

namespace {

[[noreturn]] void RunSteps(Runtime& runtime) {
  StartUp(runtime.host, runtime.console, runtime.end);
  RunEnd& end = runtime.end;

  end.SetStep(steps::kReadCommandTail);
  runtime.console.ClearScreen();
  WriteBanner(runtime.console, runtime.host, runtime.storage);

  end.SetStep(steps::kTakeWords);
  Arguments arguments =
      SplitArguments(ReadCommandTail(runtime.host.RawCommandTail(), runtime.storage));
  if (arguments.out_file_name.empty()) {
    end.SetStep(steps::kWriteUsage);
    WriteUsage(runtime.console);
    end.EndRun();
  }

  OpenFiles(runtime, arguments);
  ByteString key = SetKey(runtime, arguments.nei_ma);
  Scan(runtime, key);
  CloseFiles(runtime);
  end.SetStep(steps::kEndRun);
  end.EndRun();
}

}  // namespace

// Memory the system refuses, on this thread or on the scan's, ends the run as the text storage
// does when it is full, at the step under way, with what was written before kept.
void RunVarno1(Runtime& runtime) {
  try {
    RunSteps(runtime);
  } catch (const std::bad_alloc&) {
    runtime.storage.RaiseOutOfSpace();
  }
}

}  // namespace varno1
