#include "tool/channel_scan.h"

#include "scan/block_source.h"
#include "scan/line_limits.h"
#include "scan/scan_engine.h"
#include "tool/context_writer.h"
#include "tool/file_steps.h"
#include "tool/line_checks.h"
#include "tool/run_turns.h"

namespace varno1 {
namespace {

// The input channel's bytes a buffer at a time; a failed read ends the run in the channel.
class ChannelBlocks final : public BlockSource {
 public:
  explicit ChannelBlocks(ChannelReader input) : input_(input) {}
  BlockRead NextBlock() override { return {input_.ReadBlock()}; }

 private:
  ChannelReader input_;
};

}  // namespace

void ScanChannel(Runtime& runtime, const ByteString& key, bool in_place) {
  ContextWriter output(runtime, in_place);
  ScanEngine engine(key, LineLimitsFor(runtime.storage.budget()), output);
  RunTurns turns(runtime);
  ChannelBlocks blocks(runtime.channels.Reader(kInputChannel));
  ReportScanFailure(runtime, ScanInOrder(engine, output, turns, blocks));
}

}  // namespace varno1
