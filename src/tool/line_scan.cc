/*
 * Reads the input channel a line at a time, pads each line with spaces on both sides, and writes a
 * context line for each occurrence handed back, until the end test succeeds.
 */
#include "tool/line_scan.h"

#include "tool/context_output.h"
#include "tool/context_writer.h"
#include "tool/line_checks.h"
#include "scan/padded_line.h"

namespace varno1 {

void ScanLineByLine(Runtime& runtime, const ByteString& key) {
  WriteProgress(runtime);
  ContextWriter output(runtime, false);
  ChannelReader input = runtime.channels.Reader(kInputChannel);
  ByteString tag;
  for (;;) {
    runtime.end.ActOnStopRequest();
    runtime.end.SetStep(steps::kTestEndOfInput);
    if (input.AtEndOfFile()) return;
    runtime.end.SetStep(steps::kReadInputLine);
    ByteString line = input.ReadLine();
    CheckPadding(runtime, line.size());
    ByteString padded(line.size() + 2 * kMargin, ' ');
    PadLine(line, padded.data());
    // Taken before the search, so a marker line's own occurrences carry its new tag, which then
    // holds until the next marker line.
    if (IsMarkerLine(line)) tag = padded.substr(kMargin + kTagSource - 1, kTagLength);
    size_t width = tag.empty() ? kWindowLength : kTaggedWindowLength;
    ForEachWrittenOccurrence(padded, key, [&](size_t m) {
      output.WriteContextLine(WindowAt(padded, m, width), tag);
    });
  }
}

}  // namespace varno1
