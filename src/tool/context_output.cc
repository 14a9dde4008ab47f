#include "tool/context_output.h"

namespace varno1 {

void WriteProgress(Runtime& runtime) {
  runtime.end.SetStep(steps::kWriteProgress);
  runtime.console.WriteTextLine("Processing... patience");
  runtime.host.FlushOutput();  // shown while the scan runs
}

}  // namespace varno1
