// The scan spread over threads, with any number of workers from 2 to 4, blocks of any size
// from 1 to 300 bytes and kept lines of any size: the output file must hold exactly what the
// plain model of the scan appends, and the run must end as the model says. Small blocks give
// lines that run into the next block or past it, blocks without a line start of their own,
// 0x1A bytes in any block, and workers that wait with their kept lines full.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "model/concordance_model.h"
#include "tool/context_output.h"
#include "tool/threaded_scan.h"
#include "runtime/errors.h"
#include "runtime/runtime.h"

namespace varno1::fuzz {
namespace {

void Run(const ParallelPlan& plan, const std::string& key, const std::string& input) {
  unlink("IN.TXT");
  unlink("OUT.TXT");
  Scratch().Write("IN.TXT", input);
  testing::FakeHost host;
  int exit_code = -1;
  {
    Runtime runtime(host);
    exit_code = testing::ExitCodeOf([&] {
      runtime.channels.OpenForReading("IN.TXT", 1);
      runtime.channels.OpenForAppending("OUT.TXT", 2);
      WriteProgress(runtime);
      ScanInParallel(runtime, key, *runtime.channels.PositionedReading(1), plan);
      runtime.end.EndRun();
    });
  }
  model::Lines lines = model::SplitLines(model::FileData(input), model::kLongestScannedLine);
  FUZZ_CHECK(exit_code == (lines.too_long ? kIllegalFunctionCall : 0));
  FUZZ_CHECK(Scratch().Read("OUT.TXT") == model::Joined(model::ContextLines(lines.lines, key)));
}

}  // namespace
}  // namespace varno1::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) { return varno1::fuzz::EnterScratchDirectory(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  varno1::ParallelPlan plan;
  plan.workers = data.ConsumeIntegralInRange(2, 5);
  plan.block = data.ConsumeIntegralInRange<size_t>(1, 300);
  plan.kept_buffer_bytes = data.ConsumeIntegralInRange<size_t>(0, 2000);
  plan.kept_buffers = data.ConsumeIntegralInRange(1, plan.workers);
  std::string key = data.ConsumeBytesAsString(data.ConsumeIntegralInRange<size_t>(0, 4));
  std::string input = data.ConsumeRemainingBytesAsString();
  if (input.empty()) return 0;
  varno1::fuzz::Run(plan, key, input);
  return 0;
}
