#include "tool/scan.h"

#include <optional>

#include "scan/parallel_scan.h"
#include "tool/channel_scan.h"
#include "tool/context_output.h"
#include "tool/line_scan.h"
#include "tool/threaded_scan.h"

namespace varno1 {
namespace {

// Where the host lets several threads read at once and the input has two blocks or more.
bool ScanOnThreads(Runtime& runtime, const ByteString& key) {
  int readers = runtime.host.ConcurrentReaders();
  if (readers < 2) return false;
  std::optional<PositionedReader> reader = runtime.channels.Reader(kInputChannel).PositionedReading();
  if (!reader) return false;
  ParallelPlan plan = DefaultParallelPlan(readers, reader->size(), ChannelReader::DiskBlockSize());
  if (plan.workers < 2) return false;
  ScanInParallel(runtime, key, *reader, plan);
  return true;
}

}  // namespace

void Scan(Runtime& runtime, const ByteString& key) {
  // A device gives a byte at a time, and a device named by its word keeps the LF after a CR
  // for the next line: its own line reader is the one to follow. A stream gives blocks.
  if (!runtime.channels.IdentityOf(kInputChannel) && !runtime.channels.IsStream(kInputChannel)) {
    ScanLineByLine(runtime, key);
    return;
  }
  WriteProgress(runtime);
  // A stream takes a disk file's lines as a disk file does, byte for byte and write for write:
  // they hold no 0x1A, the only byte a device is not sent.
  bool disk_input = runtime.channels.IdentityOf(kInputChannel).has_value();
  bool in_place = runtime.channels.IdentityOf(kOutputChannel).has_value() ||
                  (disk_input && runtime.channels.IsStream(kOutputChannel));
  if (in_place && ScanOnThreads(runtime, key)) return;
  ScanChannel(runtime, key, in_place);
}

}  // namespace varno1
