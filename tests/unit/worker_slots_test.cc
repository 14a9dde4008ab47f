// The slots and kept buffers a worker shares with the writer: the writer gets a block's lines
// part by part and then its outcome, the worker runs ahead of the writer only as far as its
// slots and buffers reach, the writer asleep is woken by the block it waits for, and a stop
// ends every wait of the worker. Each side runs on a thread the test waits for within a limit
// and notes what it met; the test checks that on its own thread.
#include "scan/worker_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "support/wait_for.h"
#include "unit/bounded_thread.h"

namespace varno1 {
namespace {

BlockOutcome LinesOutcome(uint64_t start) {
  BlockOutcome outcome;
  outcome.kind = Region::Kind::kLines;
  outcome.start = start;
  return outcome;
}

HandedPart PartOf(uint64_t block, size_t lines, bool buffer_ends) {
  HandedPart part;
  part.block = block;
  part.lines.lines = lines;
  part.buffer_ends = buffer_ends;
  return part;
}

// The worker's side and the writer's, each on a thread of its own; a side that does not come
// back within the limit fails the test, and a stop is to end the worker's waits then.
void RunSides(WorkerSlots& slots, std::function<void()> worker, std::function<void()> writer) {
  testing::BoundedThread worker_side(std::move(worker));
  testing::BoundedThread writer_side(std::move(writer));
  writer_side.Join("the writer's side", [&] { slots.Stop(); });
  worker_side.Join("the worker's side", [&] { slots.Stop(); });
}

// The worker hands two parts of block 4 over and finishes it; the writer meets the parts in
// order before the outcome.
TEST(WorkerSlotsTest, HandsABlocksPartsOverThenItsOutcome) {
  WriterWake writer;
  WorkerSlots slots(writer, 2, 4096);
  slots.SetWorkers(3);
  bool finished = false;
  std::vector<HandOver> met;
  RunSides(
      slots,
      [&] {
        if (!slots.ClaimBlock(4)) return;
        slots.PublishRead(4, {false, true, 4100});
        for (bool buffer_ends : {true, false}) {
          if (slots.AwaitBuffer() == nullptr) return;
          slots.HandOverPart(PartOf(4, buffer_ends ? 7 : 2, buffer_ends));
        }
        slots.Finish(4, LinesOutcome(4100));
        finished = true;
      },
      [&] {
        for (int turn = 0; turn < 3; ++turn) {
          met.push_back(slots.AwaitHandOver(4, 0));
          if (!met.back().part) return;
          slots.ReleasePart();
        }
      });
  EXPECT_TRUE(finished) << "a wait of the worker gave up";
  ASSERT_EQ(met.size(), 3u);
  ASSERT_TRUE(met[0].part.has_value());
  EXPECT_EQ(met[0].part->lines.lines, 7u);
  EXPECT_TRUE(met[0].read.depends_on_next);
  EXPECT_EQ(met[0].read.region_start, 4100u);
  ASSERT_TRUE(met[1].part.has_value());
  EXPECT_EQ(met[1].part->lines.lines, 2u);
  EXPECT_FALSE(met[2].part.has_value());
  EXPECT_EQ(met[2].outcome.start, 4100u);
}

// The worker takes up no block whose slot the writer still holds, and no buffer whose lines it
// has not written.
TEST(WorkerSlotsTest, RunsAheadAsFarAsItsSlotsAndBuffersReach) {
  for (bool buffers : {true, false}) {
    SCOPED_TRACE(buffers ? "bounded by the buffers" : "bounded by the slots");
    constexpr int kBuffers = 4;
    WriterWake writer;
    WorkerSlots slots(writer, kBuffers, 4096);
    slots.SetWorkers(2);
    // Each block fills a buffer when buffers bound the worker; otherwise it keeps no lines.
    const uint64_t turns = buffers ? kBuffers : WorkerSlots::kSlots;
    // Counted before each release: the worker can see no more than counted.
    std::atomic<uint64_t> released = 0;
    std::atomic<uint64_t> parts_written = 0;
    uint64_t worker_turns = 0;
    std::vector<uint64_t> ran_too_far;  // the turns at which the worker was further than freed
    RunSides(
        slots,
        [&] {
          for (uint64_t turn = 0; turn <= turns; ++turn) {
            if (!slots.ClaimBlock(2 * turn + 1)) return;
            if (buffers) {
              if (slots.AwaitBuffer() == nullptr) return;
              if (parts_written + kBuffers < turn + 1) ran_too_far.push_back(turn);
              slots.HandOverPart(PartOf(2 * turn + 1, 1, true));
            } else if (turn == turns && released < 1) {
              ran_too_far.push_back(turn);
            }
            slots.Finish(2 * turn + 1, LinesOutcome(turn));
            ++worker_turns;
          }
        },
        [&] {
          for (uint64_t turn = 0; turn <= turns; ++turn) {
            HandOver handed = slots.AwaitHandOver(2 * turn + 1, 0);
            while (handed.part) {
              ++parts_written;
              slots.ReleasePart();
              handed = slots.AwaitHandOver(2 * turn + 1, 0);
            }
            ++released;
            slots.Release(2 * turn + 1);
          }
        });
    EXPECT_EQ(worker_turns, turns + 1) << "a wait of the worker gave up";
    EXPECT_EQ(ran_too_far, std::vector<uint64_t>{});
  }
}

// The writer waits for the read of the block it asks for, not for one the slot held before.
TEST(WorkerSlotsTest, AwaitsTheReadOfTheBlockAskedFor) {
  WriterWake writer;
  WorkerSlots slots(writer, 1, 4096);
  slots.SetWorkers(1);
  ASSERT_TRUE(slots.ClaimBlock(0));
  slots.PublishRead(0, {true, false, 0});
  slots.Finish(0, LinesOutcome(0));
  slots.Release(0);
  uint64_t claimed = 0;
  ReadOfBlock read;
  RunSides(
      slots,
      [&] {
        for (uint64_t block = 1; block <= WorkerSlots::kSlots; ++block) {
          if (!slots.ClaimBlock(block)) return;
          slots.PublishRead(block, {false, false, 100 * block});
          slots.Finish(block, BlockOutcome{});
          ++claimed;
        }
      },
      // Block kSlots takes the slot of block 0, whose read failed.
      [&] { read = slots.AwaitRead(WorkerSlots::kSlots); });
  EXPECT_EQ(claimed, WorkerSlots::kSlots);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.region_start, 100 * WorkerSlots::kSlots);
}

// A worker that ends its run before the block the writer sleeps for wakes it: the worker ends
// once the writer is seen asleep.
TEST(WorkerSlotsTest, AWorkerThatEndsWakesTheWriter) {
  WriterWake writer;
  WorkerSlots slots(writer, 1, 4096);
  slots.SetWorkers(2);
  bool claimed = false;
  bool writer_slept = false;
  std::optional<HandOver> handed;
  RunSides(
      slots,
      [&] {
        claimed = slots.ClaimBlock(0);
        writer_slept = testing::WaitFor([&] { return writer.WriterAsleep(); });
        BlockOutcome end = LinesOutcome(0);
        end.text_ends = true;
        if (claimed) slots.Finish(0, end);
      },
      [&] { handed = slots.AwaitHandOver(0, 2 * 64); });
  EXPECT_TRUE(claimed);
  EXPECT_TRUE(writer_slept) << "the writer never slept";
  ASSERT_TRUE(handed.has_value());
  EXPECT_TRUE(handed->outcome.text_ends);
}

// The writer asleep for a block far ahead is woken when the worker of the block it waits for
// fills a kept buffer: it takes that part while the worker is still at the block. Should the
// wake-up not come, the worker's end wakes the writer, late.
TEST(WorkerSlotsTest, AFullBufferOfTheAwaitedWorkerWakesTheWriter) {
  WriterWake writer;
  writer.WakeAtFullBuffers(2);
  WorkerSlots slots(writer, 2, 4096);
  slots.SetWorkers(2);
  std::atomic<bool> writer_returned = false;
  bool woken_by_the_part = false;
  std::optional<HandOver> handed;
  RunSides(
      slots,
      [&] {
        if (!slots.ClaimBlock(0) || slots.AwaitBuffer() == nullptr) return;
        if (!testing::WaitFor([&] { return writer.WriterAsleep(); })) return;
        slots.HandOverPart(PartOf(0, 5, true));
        woken_by_the_part = testing::WaitFor([&] { return writer_returned.load(); });
        BlockOutcome end = LinesOutcome(0);
        end.text_ends = true;
        slots.Finish(0, end);
      },
      [&] {
        handed = slots.AwaitHandOver(0, 2 * 64);
        writer_returned = true;
      });
  EXPECT_TRUE(woken_by_the_part) << "the writer slept on past the full buffer";
  ASSERT_TRUE(handed.has_value());
  ASSERT_TRUE(handed->part.has_value());
  EXPECT_EQ(handed->part->lines.lines, 5u);
}

// The worker is seen asleep in the wait for a slot, or for a buffer, before the stop ends it.
TEST(WorkerSlotsTest, StopEndsEveryWaitOfTheWorker) {
  enum class Wait { kNextBlock, kBuffer };
  for (Wait wait : {Wait::kNextBlock, Wait::kBuffer}) {
    SCOPED_TRACE(wait == Wait::kNextBlock ? "the wait for a slot" : "the wait for a buffer");
    WriterWake writer;
    WorkerSlots slots(writer, 1, 4096);
    slots.SetWorkers(1);
    // Everything up to the wait, which none of these calls makes.
    if (wait == Wait::kNextBlock) {
      for (uint64_t block = 0; block < WorkerSlots::kSlots; ++block) {
        ASSERT_TRUE(slots.ClaimBlock(block));
        slots.Finish(block, LinesOutcome(block));
      }
    } else {
      ASSERT_TRUE(slots.ClaimBlock(0));
      ASSERT_NE(slots.AwaitBuffer(), nullptr);
      slots.HandOverPart(PartOf(0, 1, true));
    }
    std::atomic<bool> returned = false;
    bool went_on = true;
    testing::BoundedThread worker([&] {
      went_on = wait == Wait::kNextBlock ? slots.ClaimBlock(WorkerSlots::kSlots)
                                         : slots.AwaitBuffer() != nullptr;
      returned = true;
    });
    EXPECT_TRUE(testing::WaitFor([&] { return slots.WorkerAsleep(); }))
        << "the worker never slept in its wait";
    EXPECT_FALSE(returned) << "the wait ended before the stop";
    slots.Stop();
    worker.Join("the worker's wait after the stop");
    EXPECT_FALSE(went_on);
    EXPECT_FALSE(slots.ClaimBlock(WorkerSlots::kSlots + 1)) << "a stopped worker takes up no block";
  }
}

}  // namespace
}  // namespace varno1
