// The slots a worker shares with the writer: the writer gets each block only in the phases it
// is handed over in, the worker takes up no block while the writer still holds its kept lines
// or its slot, and a stop ends every wait of the worker.
#include "scan/worker_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace varno1 {
namespace {

BlockOutcome KeptLinesOutcome(uint64_t start) {
  BlockOutcome outcome;
  outcome.kind = Region::Kind::kLines;
  outcome.start = start;
  outcome.holds_kept_lines = true;
  return outcome;
}

TEST(WorkerSlotsTest, HandsABlockOverFullThenDone) {
  WorkerSlots slots;
  slots.SetWorkers(3);
  std::atomic<bool> written = false;
  std::thread worker([&] {
    ASSERT_TRUE(slots.ClaimBlock(4));
    slots.PublishRead(4, {false, true, 4100});
    ASSERT_TRUE(slots.HandOverFull(4));
    EXPECT_TRUE(written) << "the worker went on before the writer had written its lines";
    slots.Finish(4, KeptLinesOutcome(4100));
  });
  HandOver full = slots.AwaitHandOver(4);
  EXPECT_FALSE(full.done);
  EXPECT_TRUE(full.read.depends_on_next);
  EXPECT_EQ(full.read.region_start, 4100u);
  written = true;
  slots.ResumeAfterWrite(4);
  HandOver done = slots.AwaitHandOver(4);
  EXPECT_TRUE(done.done);
  EXPECT_EQ(done.outcome.start, 4100u);
  EXPECT_TRUE(done.outcome.holds_kept_lines);
  worker.join();
}

// A done block whose outcome holds the kept lines keeps the worker from its next block, and
// a worker runs ahead by at most a slot per block: both until the writer releases the block.
TEST(WorkerSlotsTest, TakesUpNoBlockTheWriterStillHolds) {
  for (bool kept : {true, false}) {
    WorkerSlots slots;
    slots.SetWorkers(2);
    // With kept lines the next block waits at once; without, once every slot is taken.
    const uint64_t waits_at = kept ? 1 : WorkerSlots::kSlots;
    std::atomic<bool> released = false;
    std::thread worker([&] {
      for (uint64_t turn = 0; turn <= waits_at; ++turn) {
        ASSERT_TRUE(slots.ClaimBlock(2 * turn + 1));
        if (turn == waits_at) {
          EXPECT_TRUE(released) << "turn " << turn << ", kept " << kept;
        }
        BlockOutcome outcome = KeptLinesOutcome(turn);
        outcome.holds_kept_lines = kept;
        slots.Finish(2 * turn + 1, outcome);
      }
    });
    EXPECT_TRUE(slots.AwaitHandOver(1).done);
    released = true;
    slots.Release(1);
    worker.join();
  }
}

// The writer waits for the read of the block it asks for, not for one the slot held before.
TEST(WorkerSlotsTest, AwaitsTheReadOfTheBlockAskedFor) {
  WorkerSlots slots;
  slots.SetWorkers(1);
  ASSERT_TRUE(slots.ClaimBlock(0));
  slots.PublishRead(0, {true, false, 0});
  slots.Finish(0, KeptLinesOutcome(0));
  slots.Release(0);
  std::thread worker([&] {
    for (uint64_t block = 1; block <= WorkerSlots::kSlots; ++block) {
      ASSERT_TRUE(slots.ClaimBlock(block));
      slots.PublishRead(block, {false, false, 100 * block});
      slots.Finish(block, BlockOutcome{});
    }
  });
  // Block kSlots takes the slot of block 0, whose read failed.
  ReadOfBlock read = slots.AwaitRead(WorkerSlots::kSlots);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.region_start, 100 * WorkerSlots::kSlots);
  worker.join();
}

TEST(WorkerSlotsTest, StopEndsEveryWaitOfTheWorker) {
  enum class Wait { kNextBlock, kWriterTakesLines, kRoom };
  for (Wait wait : {Wait::kNextBlock, Wait::kWriterTakesLines, Wait::kRoom}) {
    WorkerSlots slots;
    slots.SetWorkers(1);
    ASSERT_TRUE(slots.ClaimBlock(0));
    std::atomic<bool> waiting = false;
    std::thread worker([&] {
      bool went_on = true;
      switch (wait) {
        case Wait::kNextBlock:
          slots.Finish(0, KeptLinesOutcome(0));
          waiting = true;
          went_on = slots.ClaimBlock(1);
          break;
        case Wait::kWriterTakesLines:
          waiting = true;
          went_on = slots.HandOverFull(0);
          break;
        case Wait::kRoom:
          waiting = true;
          went_on = slots.AwaitForWorkerLooking([] { return false; },
                                                [](int) { return std::chrono::microseconds{50}; });
          break;
      }
      EXPECT_FALSE(went_on) << static_cast<int>(wait);
    });
    while (!waiting) std::this_thread::yield();
    slots.Stop();
    worker.join();
    EXPECT_FALSE(slots.ClaimBlock(2)) << "a stopped worker takes up no block";
  }
}

}  // namespace
}  // namespace varno1
