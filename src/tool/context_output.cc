#include "tool/context_output.h"

namespace varno1 {

void WriteProgress(Runtime& runtime) {
  runtime.end.SetStep(steps::kWriteProgress);
  runtime.console.WriteTextLine("Processing... patience");
  runtime.host.FlushOutput();  // shown while the scan runs
}

void WriteContextLine(Runtime& runtime, std::string_view window, std::string_view tag) {
  runtime.end.SetStep(StepOf(LinePart::kWindow));
  if (tag.empty()) {
    runtime.channels.WriteTextLine(kOutputChannel, window);
    return;
  }
  runtime.channels.WriteText(kOutputChannel, window);
  runtime.end.SetStep(StepOf(LineEndPart(true)));
  runtime.channels.WriteTextLine(kOutputChannel, tag);
}

}  // namespace varno1
