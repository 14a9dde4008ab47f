// The slots and kept buffers a worker shares with the writer: the writer gets a block's lines
// part by part and then its outcome, the worker runs ahead of the writer only as far as its
// slots and buffers reach, the writer asleep is woken by the block it waits for, and a stop
// ends every wait of the worker.
#include "scan/worker_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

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

// The worker hands two parts of block 4 over and finishes it; the writer meets the parts in
// order before the outcome.
TEST(WorkerSlotsTest, HandsABlocksPartsOverThenItsOutcome) {
  WriterWake writer;
  WorkerSlots slots(writer, 2, 4096);
  slots.SetWorkers(3);
  std::thread worker([&] {
    ASSERT_TRUE(slots.ClaimBlock(4));
    slots.PublishRead(4, {false, true, 4100});
    ASSERT_NE(slots.AwaitBuffer(), nullptr);
    slots.HandOverPart(PartOf(4, 7, true));
    ASSERT_NE(slots.AwaitBuffer(), nullptr);
    slots.HandOverPart(PartOf(4, 2, false));
    slots.Finish(4, LinesOutcome(4100));
  });
  HandOver first = slots.AwaitHandOver(4, 0);
  ASSERT_TRUE(first.part.has_value());
  EXPECT_EQ(first.part->lines.lines, 7u);
  EXPECT_TRUE(first.read.depends_on_next);
  EXPECT_EQ(first.read.region_start, 4100u);
  slots.ReleasePart();
  HandOver second = slots.AwaitHandOver(4, 0);
  ASSERT_TRUE(second.part.has_value());
  EXPECT_EQ(second.part->lines.lines, 2u);
  slots.ReleasePart();
  HandOver done = slots.AwaitHandOver(4, 0);
  EXPECT_FALSE(done.part.has_value());
  EXPECT_EQ(done.outcome.start, 4100u);
  worker.join();
}

// The worker takes up no block whose slot the writer still holds, and no buffer whose lines it
// has not written.
TEST(WorkerSlotsTest, RunsAheadAsFarAsItsSlotsAndBuffersReach) {
  for (bool buffers : {true, false}) {
    constexpr int kBuffers = 4;
    WriterWake writer;
    WorkerSlots slots(writer, kBuffers, 4096);
    slots.SetWorkers(2);
    // Each block fills a buffer when buffers bound the worker; otherwise it keeps no lines.
    const uint64_t turns = buffers ? kBuffers : WorkerSlots::kSlots;
    // Counted before each release: the worker can see no more than counted.
    std::atomic<uint64_t> released = 0;
    std::atomic<uint64_t> parts_written = 0;
    std::thread worker([&] {
      for (uint64_t turn = 0; turn <= turns; ++turn) {
        ASSERT_TRUE(slots.ClaimBlock(2 * turn + 1));
        if (buffers) {
          ASSERT_NE(slots.AwaitBuffer(), nullptr);
          EXPECT_GE(parts_written + kBuffers, turn + 1) << "turn " << turn;
          slots.HandOverPart(PartOf(2 * turn + 1, 1, true));
        } else if (turn == turns) {
          EXPECT_GE(released, 1u) << "turn " << turn;
        }
        slots.Finish(2 * turn + 1, LinesOutcome(turn));
      }
    });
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
    worker.join();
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

// A worker that ends its run before the block the writer sleeps for wakes it.
TEST(WorkerSlotsTest, AWorkerThatEndsWakesTheWriter) {
  WriterWake writer;
  WorkerSlots slots(writer, 1, 4096);
  slots.SetWorkers(2);
  std::thread worker([&] {
    ASSERT_TRUE(slots.ClaimBlock(0));
    BlockOutcome end = LinesOutcome(0);
    end.text_ends = true;
    slots.Finish(0, end);
  });
  EXPECT_TRUE(slots.AwaitHandOver(0, 2 * 64).outcome.text_ends);
  worker.join();
}

TEST(WorkerSlotsTest, StopEndsEveryWaitOfTheWorker) {
  enum class Wait { kNextBlock, kBuffer };
  for (Wait wait : {Wait::kNextBlock, Wait::kBuffer}) {
    WriterWake writer;
    WorkerSlots slots(writer, 1, 4096);
    slots.SetWorkers(1);
    std::atomic<bool> waiting = false;
    std::thread worker([&] {
      bool went_on = true;
      switch (wait) {
        case Wait::kNextBlock:
          for (uint64_t block = 0; block < WorkerSlots::kSlots; ++block) {
            ASSERT_TRUE(slots.ClaimBlock(block));
            slots.Finish(block, LinesOutcome(block));
          }
          waiting = true;
          went_on = slots.ClaimBlock(WorkerSlots::kSlots);
          break;
        case Wait::kBuffer:
          ASSERT_TRUE(slots.ClaimBlock(0));
          ASSERT_NE(slots.AwaitBuffer(), nullptr);
          slots.HandOverPart(PartOf(0, 1, true));
          waiting = true;
          went_on = slots.AwaitBuffer() != nullptr;
          break;
      }
      EXPECT_FALSE(went_on) << static_cast<int>(wait);
    });
    while (!waiting) std::this_thread::yield();
    slots.Stop();
    worker.join();
    EXPECT_FALSE(slots.ClaimBlock(WorkerSlots::kSlots + 1)) << "a stopped worker takes up no block";
  }
}

}  // namespace
}  // namespace varno1
