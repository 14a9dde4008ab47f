/*
 * Runs the block scan on worker threads and ties it to the run. ScanOnWorkers hands
 * ScanBlocksInParallel a PositionedInput, which reads the file, and a ThreadedRun, through which
 * the scan reaches stop requests, steps, thread starts and the output channel. The status that
 * comes back goes to ReportScanFailure; no status means the workers did not start, and ScanChannel
 * then does the scan instead.
 */
#include "tool/threaded_scan.h"

#include <optional>
#include <utility>

#include "scan/line_limits.h"
#include "tool/channel_scan.h"
#include "tool/context_writer.h"
#include "tool/line_checks.h"
#include "tool/run_turns.h"

namespace varno1 {
namespace {

// The input file's reads at any offset, each one system read; a refusal is handed back.
class PositionedInput final : public PositionedSource {
 public:
  explicit PositionedInput(const PositionedReader& reader) : reader_(reader) {}
  BlockRead ReadAt(uint64_t offset, char* to, size_t size) const override {
    host::SysResult read =
        reader_.Read(static_cast<int64_t>(offset), reinterpret_cast<uint8_t*>(to), size);
    if (!read.ok()) return {{}, read.error.number};  // the scan carries the number alone
    // A read may give fewer bytes than `size`; the view covers just those, and lies in the
    // caller's buffer, which must outlive it.
    return {std::string_view(to, static_cast<size_t>(read.value))};
  }

 private:
  PositionedReader reader_;
};

// The run's end stops the workers before it closes the channels they read and write.
struct WorkersAtEnd final : BackgroundWork {
  void StopBackgroundWork() override { workers->StopWorkers(); }
  WorkerStop* workers = nullptr;
};

class ThreadedRun final : public ParallelScanSupport {
 public:
  explicit ThreadedRun(Runtime& runtime)
      : runtime_(runtime), turns_(runtime), kept_(runtime, true) {}

  void ActOnStopRequest() override { turns_.ActOnStopRequest(); }
  void StartRead(bool inside_line) override { turns_.StartRead(inside_line); }
  std::optional<std::thread> StartThread(std::function<void()> work) override {
    return runtime_.host.StartThread(std::move(work));
  }
  void KeepThreadOnProcessor(std::thread& thread, int index, int of) override {
    runtime_.host.KeepThreadOnProcessor(thread, index, of);
  }
  void WatchWorkers(WorkerStop* workers) override {
    // The pointer is set before registering, since StopBackgroundWork calls through it unchecked;
    // a null `workers` withdraws the registration and leaves the old pointer in place.
    if (workers != nullptr) at_end_.workers = workers;
    runtime_.end.RegisterBackgroundWork(workers != nullptr ? &at_end_ : nullptr);
  }
  void WriteKeptLines(std::string_view bytes, std::span<const uint8_t> windows) override {
    kept_.WriteKeptLines(bytes, windows);
  }
  // Built only when asked for; another call would destroy the earlier writer and put a new one in
  // its place.
  ScanOutput& InOrderOutput() override { return in_order_.emplace(runtime_, true); }

 private:
  Runtime& runtime_;
  RunTurns turns_;
  WorkersAtEnd at_end_;
  ContextWriter kept_;
  std::optional<ContextWriter> in_order_;
};

// The scan on the workers of `plan`; nothing when they could not start.
std::optional<ScanStatus> ScanOnWorkers(Runtime& runtime, const ByteString& key,
                                        const PositionedReader& reader, const ParallelPlan& plan) {
  PositionedInput input(reader);
  ThreadedRun run(runtime);
  return ScanBlocksInParallel(key, LineLimitsFor(runtime.storage.budget()), input, plan, run);
}

}  // namespace

void ScanInParallel(Runtime& runtime, const ByteString& key, const PositionedReader& reader,
                    const ParallelPlan& plan) {
  if (std::optional<ScanStatus> status = ScanOnWorkers(runtime, key, reader, plan)) {
    ReportScanFailure(runtime, *status);
    return;
  }
  // ScanOnWorkers has returned, so its writers are gone before ScanChannel puts its own on the
  // same output channel.
  ScanChannel(runtime, key, true);
}

}  // namespace varno1
