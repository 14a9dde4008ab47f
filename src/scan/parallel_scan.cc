#include "scan/parallel_scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <latch>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "scan/block_region.h"
#include "scan/kept_lines.h"
#include "scan/scan_engine.h"
#include "scan/spin_wait.h"
#include "text/line_ends.h"

namespace varno1 {

ParallelPlan DefaultParallelPlan(int readers, std::optional<uint64_t> size, size_t block) {
  // Eight blocks keeping up to 512 KiB of context lines each keep the output file's writes
  // busy with the most frequent character; more would take a text of nothing but the key
  // past 8 MiB. Workers beyond them cost a block's buffer each and speed up the scan of
  // texts with few context lines; past twelve, the threads waiting for a room slowed the
  // frequent character on a busy machine.
  constexpr int kKeptRooms = 8;
  constexpr uint64_t kMostWorkers = 12;
  // Two workers, each waiting with its block's lines until the writer has taken them, and the
  // writer took longer than one thread alone with a frequent character.
  constexpr uint64_t kFewestWorkers = 3;
  uint64_t blocks = size ? std::max<uint64_t>(1, (*size + block - 1) / block) : kMostWorkers;
  // The calling thread keeps a processor of its own.
  uint64_t cores_left = static_cast<uint64_t>(std::max(readers - 1, 0));
  if (cores_left < kFewestWorkers) cores_left = 0;
  int workers = static_cast<int>(std::min({cores_left, kMostWorkers, blocks}));
  // The context lines of a block of prose with its most frequent character take up to three
  // times its size.
  return {workers, block, 512 * 1024, std::min(workers, kKeptRooms)};
}

namespace {

// A worker stopped while it waits for room for its block's context lines gives the block up.
struct ScanStopped {};

// What a worker found in its block, for the calling thread.
struct Outcome {
  Region::Kind kind = Region::Kind::kPastEnd;
  uint64_t start = 0;
  bool text_ends = false;
  int read_error = 0;         // the read after the region, or of the block itself, failed
  bool inside_line = false;   // that read came inside a line
  std::optional<size_t> rejected;  // the length of the line that ends the run there
  TagState tag_after;              // set when the region holds a marker line
  bool kept = false;               // context lines wait in the worker's buffer
};

Outcome OutcomeOf(const Region& region) {
  Outcome outcome;
  outcome.kind = region.kind;
  outcome.start = region.start;
  outcome.text_ends = region.text_ends;
  outcome.read_error = region.read_error;
  return outcome;
}

enum class Phase : uint8_t { kFree, kWorking, kFull, kDone };

// A block a worker has taken up, until the calling thread has taken what it found.
struct Slot {
  uint64_t block = UINT64_MAX;
  Phase phase = Phase::kFree;
  bool read = false;         // the next three describe the block's own read
  bool read_failed = false;
  bool runs_on = false;      // its region takes bytes of the block after it
  uint64_t region_start = 0;
  Outcome outcome;
};

// A worker runs ahead of the calling thread by up to this many of its blocks while they
// leave no context lines to write, so that neither waits for the other to be woken: on a
// virtual machine a sleeping thread can take a millisecond to run again.
constexpr size_t kSlots = 64;

class Scan;

class Worker {
 public:
  Worker(Scan& scan, int index);
  void Run();

  // Shared with the calling thread under `lock`.
  std::mutex lock;
  std::array<Slot, kSlots> slots;
  bool kept_waiting = false;  // `kept` holds lines of a block the calling thread has not taken
  KeptLines kept;
  bool stand_in = false;  // the kept lines before the first marker line wait for their tag
  // Counts the changes of the slots, for the calling thread to watch before it sleeps.
  std::atomic<uint32_t> changes = 0;
  std::condition_variable wake;      // the worker waits on it for its slot, or its kept lines
  std::condition_variable progress;  // the calling thread waits on it for this worker
  std::condition_variable tag_wake;  // the worker waits on it, under the tags' lock, for a tag

  Slot& SlotOf(uint64_t block, int workers) {
    return slots[(block / static_cast<uint64_t>(workers)) % kSlots];
  }
  void NoteChange() {
    changes.fetch_add(1, std::memory_order_release);
    progress.notify_one();
  }

 private:
  Outcome ScanBlock(uint64_t block);
  std::optional<TagState> CountLines(uint64_t block, const Region& region, Outcome& outcome);
  void KeepLines(uint64_t block, const Region& region, const std::optional<TagState>& before,
                 Outcome& outcome);
  void ScanRegion(const Region& region, Outcome& outcome);
  void FindRoomOrHandOver();

  Scan& scan_;
  int index_;
  uint64_t current_ = 0;  // the block being scanned
  RegionReader reader_;
  CountedLines counted_;
  ScanEngine engine_;  // counts a region's lines, then keeps them
};

class Scan final : public WorkerStop {
 public:
  Scan(std::string_view key, LineLimits limits, const PositionedSource& reader,
       const ParallelPlan& plan, ParallelScanSupport& support);
  ~Scan() { StopWorkers(); }
  ScanStatus Run();
  void StopWorkers() override;

  // For workers.
  const std::string& key() const { return key_; }
  LineLimits limits() const { return limits_; }
  const PositionedSource& reader() const { return reader_; }
  const ParallelPlan& plan() const { return plan_; }
  void AwaitStart() { start_.wait(); }
  bool TakeUpBlock(Worker& worker, uint64_t block);
  void PublishRead(Worker& worker, uint64_t block, const Region& region);
  void Finish(Worker& worker, uint64_t block, const Outcome& outcome);
  bool WaitUntilTaken(Worker& worker, uint64_t block);
  KeptRoom* AwaitRoom(Worker& worker, uint64_t block);
  bool MarkerBefore(uint64_t block);
  std::optional<TagState> TagBefore(uint64_t block);
  void PublishTagAfter(uint64_t block, const TagState& tag);

 private:
  struct TagEntry {
    uint64_t block = UINT64_MAX;
    TagState tag;
  };

  Worker& WorkerOf(uint64_t block) { return *workers_[block % workers_.size()]; }
  Slot& SlotOf(uint64_t block) { return WorkerOf(block).SlotOf(block, plan_.workers); }
  void MakeRooms();
  bool StartWorkers();
  ScanStatus StopAt(ScanStatus status);
  template <class Ready>
  void AwaitChange(Worker& worker, std::unique_lock<std::mutex>& hold, Ready ready);
  void AwaitWorker(Worker& worker, uint64_t block);
  bool NextReadFailed(uint64_t block);
  const Outcome& AwaitOutcome(Worker& worker, uint64_t block);
  std::optional<ScanStatus> TakeOutcome(Worker& worker, uint64_t block, const Outcome& outcome);
  void WriteKept(Worker& worker);
  void Release(Worker& worker, uint64_t block);
  ScanStatus ScanRestInOrder(uint64_t start, const TagState& tag);

  ParallelScanSupport& support_;
  std::string key_;
  LineLimits limits_;
  const PositionedSource& reader_;
  ParallelPlan plan_;

  std::atomic<bool> stopping_ = false;
  // Workers begin once all have started: one that began at once would share the processor
  // of the thread starting the others until the system moves one of them, milliseconds on.
  std::latch start_{1};
  std::vector<std::unique_ptr<Worker>> workers_;
  // Block b keeps its context lines in room b % size, once the blocks before b - size are
  // written: only the next blocks to be written hold rooms, so that there are fewer rooms
  // than workers and the block the calling thread waits for always has one.
  std::vector<std::unique_ptr<KeptRoom>> rooms_;
  std::atomic<uint64_t> written_ = 0;  // the blocks the calling thread is done with
  std::mutex tags_lock_;  // for the next two
  std::vector<TagEntry> tags_;  // the tag after block b in entry b % size
  uint64_t first_marker_block_ = UINT64_MAX;  // the first region known to hold a marker line
  TagState tag_;  // the tag that the regions written so far leave
  std::vector<std::thread> threads_;
};

// --- workers ---------------------------------------------------------------------------------

Worker::Worker(Scan& scan, int index)
    : kept([this](KeptLines&) { FindRoomOrHandOver(); }),
      scan_(scan),
      index_(index),
      reader_(scan.reader(), scan.plan().block),
      engine_(scan.key(), scan.limits(), counted_) {}

// A worker that is stopped in the middle of a block scans it to its end, which is soon, with
// nothing waited for, and returns.
void Worker::Run() {
  scan_.AwaitStart();
  for (uint64_t next = static_cast<uint64_t>(index_); scan_.TakeUpBlock(*this, next);
       next += static_cast<uint64_t>(scan_.plan().workers)) {
    Outcome outcome = ScanBlock(next);
    scan_.Finish(*this, next, outcome);
    if (outcome.kind != Region::Kind::kLines && outcome.kind != Region::Kind::kNoLineStart) return;
    if (outcome.text_ends || outcome.read_error != 0 || outcome.rejected) return;
  }
}

// A region whose tag before it is known, or is known to be set, is scanned once; the tag
// fills in the stand-in later. Otherwise its context lines are counted first, which tells the
// regions after it their tag as early as possible, and kept only if there are any.
Outcome Worker::ScanBlock(uint64_t block) {
  current_ = block;
  Region region = reader_.Read(block);
  scan_.PublishRead(*this, block, region);
  stand_in = false;
  Outcome outcome = OutcomeOf(region);
  if (region.kind == Region::Kind::kNoLineStart) {
    if (std::optional<TagState> before = scan_.TagBefore(block)) {
      scan_.PublishTagAfter(block, *before);
    }
  }
  if (region.kind != Region::Kind::kLines) return outcome;
  std::optional<TagState> before;
  if (block == 0) {
    before = TagState{};
  } else if (!scan_.MarkerBefore(block)) {
    before = CountLines(block, region, outcome);
    if (counted_.counted() == 0) return outcome;
    outcome = OutcomeOf(region);  // the lines are scanned again
  }
  KeepLines(block, region, before, outcome);
  outcome.kept = !kept.bytes().empty();
  return outcome;
}

// Returns the tag before the region, as far as it is known once the lines are counted, when
// there are lines to keep.
std::optional<TagState> Worker::CountLines(uint64_t block, const Region& region,
                                           Outcome& outcome) {
  counted_.Reset();
  engine_.Restart(TagState{}, counted_);
  ScanRegion(region, outcome);
  outcome.tag_after = engine_.tag_state();
  if (outcome.tag_after.set) {
    scan_.PublishTagAfter(block, outcome.tag_after);
    if (counted_.counted() == 0) return std::nullopt;
  }
  std::optional<TagState> before = scan_.TagBefore(block);
  if (before && !outcome.tag_after.set) scan_.PublishTagAfter(block, *before);
  return before;
}

void Worker::KeepLines(uint64_t block, const Region& region, const std::optional<TagState>& before,
                       Outcome& outcome) {
  static constexpr TagState kStandIn{true, {'?', '?', '?', '?'}};
  stand_in = !before;
  kept.Start();
  engine_.Restart(before.value_or(kStandIn), kept);
  ScanRegion(region, outcome);
  if (kept.marker_met()) {
    outcome.tag_after = engine_.tag_state();
    scan_.PublishTagAfter(block, outcome.tag_after);
  } else if (before) {
    scan_.PublishTagAfter(block, *before);
  }
}

// The region's lines, up to a line that ends the run or a read that failed after them.
void Worker::ScanRegion(const Region& region, Outcome& outcome) {
  try {
    ScanStatus status = engine_.Feed(region.bytes);
    if (status.ok() && region.read_error != 0) {
      outcome.inside_line = engine_.InsideLine();
    } else if (status.ok()) {
      status = engine_.Finish();
    }
    if (!status.ok()) outcome.rejected = status.line_length;
  } catch (const ScanStopped&) {
  }
}

void Worker::FindRoomOrHandOver() {
  if (!kept.has_room()) {
    KeptRoom* room = scan_.AwaitRoom(*this, current_);
    if (room == nullptr) throw ScanStopped{};
    kept.Use(*room);
  } else if (!scan_.WaitUntilTaken(*this, current_)) {
    kept.Clear();
  }
}

// --- coordination ----------------------------------------------------------------------------

Scan::Scan(std::string_view key, LineLimits limits, const PositionedSource& reader,
           const ParallelPlan& plan, ParallelScanSupport& support)
    : support_(support),
      key_(key),
      limits_(limits),
      reader_(reader),
      plan_{std::max(plan.workers, 2), plan.block, plan.kept_limit,
            std::clamp(plan.kept_rooms, 1, std::max(plan.workers, 2))},
      tags_((kSlots + 1) * static_cast<size_t>(plan_.workers)) {}

// Takes up the worker's next block once its slot is free and the kept lines of its block
// before are written; false once the scan is stopping. The worker looks again every few
// microseconds rather than being woken: waking it would cost the writing thread a system
// call for every block, and the worker is not needed before the blocks of the other workers
// are written. After a while it looks less and less often, so that a writer held up by a
// slow disk does not keep the workers looking.
bool Scan::TakeUpBlock(Worker& worker, uint64_t block) {
  constexpr std::chrono::microseconds kFirstLooks{50};
  constexpr std::chrono::microseconds kLongestLook{1000};
  constexpr int kQuickLooks = 20;
  Slot& slot = worker.SlotOf(block, plan_.workers);
  std::unique_lock<std::mutex> hold(worker.lock);
  auto pause = kFirstLooks;
  for (int look = 1; !stopping_ && (slot.phase != Phase::kFree || worker.kept_waiting); ++look) {
    worker.wake.wait_for(hold, pause);
    if (look >= kQuickLooks) pause = std::min(2 * pause, kLongestLook);
  }
  if (stopping_) return false;
  slot = Slot{};
  slot.block = block;
  slot.phase = Phase::kWorking;
  return true;
}

void Scan::PublishRead(Worker& worker, uint64_t block, const Region& region) {
  std::lock_guard<std::mutex> hold(worker.lock);
  Slot& slot = worker.SlotOf(block, plan_.workers);
  slot.read = true;
  slot.read_failed = region.kind == Region::Kind::kReadFailure;
  // A region that read the next block to the end of the file leaves nothing of it to fail.
  slot.runs_on = region.runs_on && !region.read_to_end;
  slot.region_start = region.start;
  worker.NoteChange();
}

void Scan::Finish(Worker& worker, uint64_t block, const Outcome& outcome) {
  std::lock_guard<std::mutex> hold(worker.lock);
  Slot& slot = worker.SlotOf(block, plan_.workers);
  slot.outcome = outcome;
  slot.phase = Phase::kDone;
  worker.kept_waiting = outcome.kept;
  worker.NoteChange();
}

// A worker whose kept lines are full waits until the calling thread has written them; false
// once the scan is stopping.
bool Scan::WaitUntilTaken(Worker& worker, uint64_t block) {
  Slot& slot = worker.SlotOf(block, plan_.workers);
  std::unique_lock<std::mutex> hold(worker.lock);
  slot.phase = Phase::kFull;
  worker.NoteChange();
  worker.wake.wait(hold, [&] { return stopping_ || slot.phase == Phase::kWorking; });
  return !stopping_;
}

// The room for the block's context lines, once the blocks before it are written that far;
// nothing once the scan is stopping. The calling thread does not wake the worker for it, as
// for its next block: the worker looks again after about as long as the blocks still before
// its turn take to be written, so that it is scanning again when its block's turn comes,
// however slow the writes are and however long it has waited.
KeptRoom* Scan::AwaitRoom(Worker& worker, uint64_t block) {
  constexpr std::chrono::microseconds kLookPerBlock{20};
  constexpr std::chrono::microseconds kLongestLook{1000};
  const uint64_t rooms = rooms_.size();
  std::unique_lock<std::mutex> hold(worker.lock);
  for (;;) {
    if (stopping_) return nullptr;
    uint64_t turn = written_.load() + rooms;  // the first block without a room
    if (block < turn) return rooms_[block % rooms].get();
    auto blocks_before = static_cast<std::chrono::microseconds::rep>(block - turn + 1);
    worker.wake.wait_for(hold, std::min(kLookPerBlock * blocks_before, kLongestLook));
  }
}

bool Scan::MarkerBefore(uint64_t block) {
  std::lock_guard<std::mutex> hold(tags_lock_);
  return first_marker_block_ < block;
}

// The tag the regions before `block` leave, once it is known; nothing once it is only known
// to be set, by a marker line in a region before, or once the scan is stopping.
std::optional<TagState> Scan::TagBefore(uint64_t block) {
  if (block == 0) return TagState{};
  std::unique_lock<std::mutex> hold(tags_lock_);
  const TagEntry& entry = tags_[(block - 1) % tags_.size()];
  WorkerOf(block).tag_wake.wait(hold, [&] {
    return stopping_ || entry.block == block - 1 || first_marker_block_ < block;
  });
  if (entry.block == block - 1) return entry.tag;
  return std::nullopt;
}

// An entry is taken again only by block + (kSlots + 1) * workers, which waits for the slot
// that block + workers frees, and the calling thread frees that after it has taken block + 1,
// whose worker is the only reader of this entry.
void Scan::PublishTagAfter(uint64_t block, const TagState& tag) {
  std::lock_guard<std::mutex> hold(tags_lock_);
  tags_[block % tags_.size()] = {block, tag};
  WorkerOf(block + 1).tag_wake.notify_one();
  if (tag.set && block < first_marker_block_) {
    first_marker_block_ = block;
    for (auto& worker : workers_) worker->tag_wake.notify_one();
  }
}

// As many of the planned rooms as the system has memory for: with fewer, fewer blocks keep
// their lines at once.
void Scan::MakeRooms() {
  try {
    rooms_.reserve(static_cast<size_t>(plan_.kept_rooms));
    for (int i = 0; i < plan_.kept_rooms; ++i) {
      rooms_.push_back(std::make_unique<KeptRoom>(plan_.kept_limit));
    }
  } catch (const std::bad_alloc&) {
    // The scan goes on with the rooms made so far.
  }
}

// Starts as many of the planned workers as the system has memory and threads for, and the
// scan goes on with those; false when fewer than two started, or no room could be made, all
// stopped and freed again. The rooms and the workers take all their memory here, on this
// thread: once started they ask for none.
bool Scan::StartWorkers() {
  MakeRooms();
  try {
    workers_.reserve(static_cast<size_t>(plan_.workers));
    threads_.reserve(static_cast<size_t>(plan_.workers));
    for (int i = 0; !rooms_.empty() && i < plan_.workers; ++i) {
      workers_.push_back(std::make_unique<Worker>(*this, i));
      Worker* worker = workers_.back().get();
      std::optional<std::thread> thread = support_.StartThread([worker] { worker->Run(); });
      if (!thread) break;
      threads_.push_back(std::move(*thread));
    }
  } catch (const std::bad_alloc&) {
    // The workers started so far go on; one made without its thread is freed below.
  }
  workers_.resize(threads_.size());
  // The workers take their blocks by the count that started, once they begin.
  plan_.workers = static_cast<int>(workers_.size());
  start_.count_down();
  if (workers_.size() >= 2) return true;
  StopWorkers();
  workers_.clear();
  return false;
}

void Scan::StopWorkers() {
  support_.WatchWorkers(nullptr);
  stopping_ = true;
  // Taking each lock once makes sure that no waiter has tested `stopping_` and not yet slept.
  for (auto& worker : workers_) {
    std::lock_guard<std::mutex> hold(worker->lock);
    worker->wake.notify_one();
  }
  {
    std::lock_guard<std::mutex> hold(tags_lock_);
    for (auto& worker : workers_) worker->tag_wake.notify_one();
  }
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

// Waits under `hold` until `ready`, watching the worker's changes for a while before it
// sleeps: the next block is mostly a few microseconds away.
template <class Ready>
void Scan::AwaitChange(Worker& worker, std::unique_lock<std::mutex>& hold, Ready ready) {
  constexpr std::chrono::microseconds kWatch{200};
  while (!ready()) {
    uint32_t seen = worker.changes.load(std::memory_order_relaxed);
    hold.unlock();
    bool changed = SpinUntilChanged(worker.changes, seen, kWatch);
    hold.lock();
    if (!changed) {
      worker.progress.wait(hold, ready);
      return;
    }
  }
}

// Waits until the worker of `block` has lines to write or its outcome.
void Scan::AwaitWorker(Worker& worker, uint64_t block) {
  Slot& slot = SlotOf(block);
  std::unique_lock<std::mutex> hold(worker.lock);
  AwaitChange(worker, hold, [&] {
    return slot.block == block && slot.phase != Phase::kWorking;
  });
}

// Whether the read of the block after `block` failed: its worker reads it whole, as reading in
// order would, once its slot is free and its own blocks before are written, all of which come
// before `block`.
bool Scan::NextReadFailed(uint64_t block) {
  Worker& next = WorkerOf(block + 1);
  Slot& slot = SlotOf(block + 1);
  std::unique_lock<std::mutex> hold(next.lock);
  AwaitChange(next, hold, [&] { return slot.block == block + 1 && slot.read; });
  return slot.read_failed;
}

// Waits for the worker's outcome of `block`, writing its kept lines each time they fill up.
const Outcome& Scan::AwaitOutcome(Worker& worker, uint64_t block) {
  Slot& slot = SlotOf(block);
  std::unique_lock<std::mutex> hold(worker.lock);
  for (;;) {
    AwaitChange(worker, hold, [&] { return slot.phase != Phase::kWorking; });
    if (slot.phase == Phase::kDone) return slot.outcome;
    hold.unlock();
    WriteKept(worker);
    worker.kept.Clear();
    hold.lock();
    slot.phase = Phase::kWorking;
    worker.wake.notify_one();
  }
}

// The tag before the worker's region is the one the regions written so far leave.
void Scan::WriteKept(Worker& worker) {
  if (worker.stand_in) worker.kept.FillStandInTags(tag_);
  support_.WriteKeptLines(worker.kept.bytes(), worker.kept.windows());
}

// Frees the block's slot, and the kept lines when they were the block's. The worker finds
// them free when it looks again.
void Scan::Release(Worker& worker, uint64_t block) {
  std::lock_guard<std::mutex> hold(worker.lock);
  Slot& slot = SlotOf(block);
  if (slot.outcome.kept) worker.kept_waiting = false;
  slot = Slot{};
  written_.store(block + 1);
}

ScanStatus Scan::StopAt(ScanStatus status) {
  StopWorkers();
  return status;
}

ScanStatus Scan::Run() {
  support_.WatchWorkers(this);
  if (!StartWorkers()) return ScanRestInOrder(0, TagState{});
  for (uint64_t block = 0;; ++block) {
    support_.TakeStopRequest();  // lines that workers found further ahead are dropped
    Worker& worker = WorkerOf(block);
    AwaitWorker(worker, block);
    // A region that read the start of the next block counts only if the block reads whole;
    // otherwise reading in order meets the failure, after the lines before that block.
    const Slot& slot = SlotOf(block);
    if (slot.runs_on && NextReadFailed(block)) {
      StopWorkers();
      return ScanRestInOrder(slot.region_start, tag_);
    }
    if (std::optional<ScanStatus> end = TakeOutcome(worker, block, AwaitOutcome(worker, block))) {
      return *end;
    }
    Release(worker, block);
  }
}

// Writes what the worker found in its block; nothing when the scan goes on, or how it ended.
std::optional<ScanStatus> Scan::TakeOutcome(Worker& worker, uint64_t block,
                                            const Outcome& outcome) {
  switch (outcome.kind) {
    case Region::Kind::kPastEnd:
      return StopAt(ScanStatus{});
    case Region::Kind::kReadFailure:
      // The region before read this block's first bytes; when only this read failed, the
      // failure is placed inside the line that runs into the block.
      if (block != 0) return StopAt(ScanStatus::ReadFailed(outcome.read_error, true));
      // The first block's bytes before the bad spot hold lines of their own, which reading in
      // order writes before it meets the failure.
      [[fallthrough]];
    case Region::Kind::kTooLong:
      StopWorkers();
      return ScanRestInOrder(outcome.start, tag_);
    case Region::Kind::kNoLineStart:
      return std::nullopt;
    case Region::Kind::kLines:
      break;
  }
  if (outcome.kept) WriteKept(worker);
  if (outcome.rejected) return StopAt(ScanStatus::LineTooLong(*outcome.rejected));
  if (outcome.read_error != 0) {
    return StopAt(ScanStatus::ReadFailed(outcome.read_error, outcome.inside_line));
  }
  if (outcome.text_ends) return StopAt(ScanStatus{});
  if (outcome.tag_after.set) tag_ = outcome.tag_after;
  return std::nullopt;
}

// The input read in order from a line start on, a read at each block where reading in order
// makes one, up to the first 0x1A.
class ReadsInOrder final : public BlockSource {
 public:
  ReadsInOrder(const PositionedSource& input, size_t block, uint64_t start)
      : input_(input), block_(block), next_(start), buffer_(new char[block]) {}

  BlockRead NextBlock() override {
    if (ended_) return {};
    size_t wanted = block_ - static_cast<size_t>(next_ % block_);
    BlockRead read = input_.ReadAt(next_, buffer_.get(), wanted);
    if (read.error != 0) return read;
    next_ += read.bytes.size();
    size_t mark = read.bytes.find(kEndOfData);
    if (mark != std::string_view::npos) {
      read.bytes = read.bytes.substr(0, mark);
      ended_ = true;
    }
    ended_ = ended_ || read.bytes.empty();
    return read;
  }

 private:
  const PositionedSource& input_;
  size_t block_;
  uint64_t next_;
  bool ended_ = false;
  std::unique_ptr<char[]> buffer_;
};

// The block scanner in this thread from a line start on, for a region too long to be read
// apart, with reads at the blocks where reading in order makes them.
ScanStatus Scan::ScanRestInOrder(uint64_t start, const TagState& tag) {
  ScanOutput& output = support_.InOrderOutput();
  ScanEngine engine(key_, limits_, output);
  engine.Restart(tag);
  ReadsInOrder reads(reader_, plan_.block, start);
  return ScanInOrder(engine, output, support_, reads);
}

}  // namespace

ScanStatus ScanBlocksInParallel(std::string_view key, LineLimits limits,
                                const PositionedSource& input, const ParallelPlan& plan,
                                ParallelScanSupport& support) {
  Scan scan(key, limits, input, plan, support);
  return scan.Run();
}

}  // namespace varno1
