// The block scanner spread over threads, for an input disk file and an output disk file.
//
// Workers take the text's blocks in turn, each reading its block at its own position and
// scanning apart the lines that begin in it, with the bytes of the next block's read that its
// last line runs into. The lines before a region leave it a tag that is known only once the
// regions before it are scanned, so a worker first counts the region's context lines and notes
// its last marker line, and only a region that has context lines is scanned again, with the
// tag it is due, to keep them. The calling thread
// writes the kept lines in the order of the regions and stops at the first failure in that
// order, after the context lines before it: a line too long or a read that failed is returned,
// with what reading the text in order knows of it; a failed write is the writer's. A worker
// runs ahead while its blocks' lines fit in its kept buffers, handing each buffer to the
// writer as it fills; a block without context lines takes none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "scan/block_source.h"
#include "scan/line_limits.h"
#include "scan/scan_engine.h"
#include "scan/scan_status.h"

namespace varno1 {

struct ParallelPlan {
  int workers = 2;        // at least 2: a region waits for the read of the block after it
  size_t block = 0;       // the input's block, for read failures at the blocks they hit
  size_t kept_buffer_bytes = 0;  // the bytes of a kept buffer of context lines
  // Each worker's kept buffers: it runs ahead of the writer while its context lines fit in them.
  int kept_buffers = 1;
  // Once the writer has caught up with the workers it sleeps until the worker of the block
  // it waits for is this many of its own blocks further on (or a worker needs it), and takes
  // the blocks before at one go.
  uint64_t writer_lag = 0;
  // A full kept buffer of the worker the writer waits for wakes it before that lag: for a
  // writer with a processor of its own.
  bool wake_at_full_buffer = false;
  // Each worker stays on a processor of its own, as the system would not keep it otherwise.
  bool keep_on_processors = false;
};

// The plan for a host that lets `readers` threads read at once (one per processor the process
// may run on), a file of `size` bytes when it is known, read in blocks of `block` bytes: a
// worker per processor up to four processors and one fewer from five on, no more workers than
// blocks, and none at all on one processor. The calling thread writes; where the context
// lines are few it mostly sleeps, and shares a processor with a worker. On two processors each
// worker is kept on one: left to the system, the three threads moved between them at nearly
// every wake-up, and a key that occurs often took longer than on one thread.
ParallelPlan DefaultParallelPlan(int readers, std::optional<uint64_t> size, size_t block);

// Stops the workers of a scan, whatever they are doing, and waits for them.
class WorkerStop {
 public:
  virtual void StopWorkers() = 0;

 protected:
  ~WorkerStop() = default;
};

// What the scan on threads needs of the run around it, on the calling thread unless said.
class ParallelScanSupport : public ScanTurns {
 public:
  // Starts `work` on a thread of its own; nothing when the system gives none.
  virtual std::optional<std::thread> StartThread(std::function<void()> work) = 0;
  // Keeps a started thread on the `index`-th of the `of` processors the scan was planned for.
  virtual void KeepThreadOnProcessor(std::thread& thread, int index, int of) = 0;
  // While `workers` is set, whatever ends the run stops them first; nullptr once they stopped.
  virtual void WatchWorkers(WorkerStop* workers) = 0;
  // Appends context lines kept by a worker, as an AssemblyCursor lays them out, to the output.
  virtual void WriteKeptLines(std::string_view bytes, std::span<const uint8_t> windows) = 0;
  // The output for the lines scanned in order on this thread, once the workers have stopped;
  // asked for at most once.
  virtual ScanOutput& InOrderOutput() = 0;

 protected:
  ~ParallelScanSupport() = default;
};

// Scans `input` from its start, with the context lines written in order through `support`, up
// to the first failure in the order of the text, which is returned with the lines before it
// written. Nothing when fewer than two workers could start: nothing is read or written then,
// and the memory taken for them is free again, so that the caller's scan in order on this
// thread needs no more of it than a run that never tried threads.
std::optional<ScanStatus> ScanBlocksInParallel(std::string_view key, LineLimits limits,
                                               const PositionedSource& input,
                                               const ParallelPlan& plan,
                                               ParallelScanSupport& support);

}  // namespace varno1
