// The tags handed from each region to the next: a worker gets the tag after the block before
// its own and no older one that shares its entry, learns early that a marker line lies before
// it, and is let go when the scan stops.
#include "scan/tag_chain.h"

#include <gtest/gtest.h>

#include <optional>

#include "unit/bounded_thread.h"

namespace varno1 {
namespace {

TagState Tag(char c) { return {true, {c, c, c, c}}; }

TEST(TagChainTest, TheFirstBlockStartsUntagged) {
  TagChain chain(4, 2);
  std::optional<TagState> before = chain.AwaitTagBefore(0);
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->set);
}

// With one slot and two workers there are four entries: block 4 takes the entry of block 0.
TEST(TagChainTest, AnEntryGivesOnlyTheTagOfItsOwnBlock) {
  TagChain chain(1, 2);
  chain.PublishTagAfter(0, TagState{});  // untagged: no marker line is known before block 5
  std::optional<TagState> before;
  testing::BoundedThread worker([&] { before = chain.AwaitTagBefore(5); });
  chain.PublishTagAfter(4, TagState{true, {'T', 'A', 'G', '4'}});
  ASSERT_TRUE(worker.Join("the wait for its own block's tag", [&] { chain.Stop(); }));
  ASSERT_TRUE(before);
  EXPECT_EQ(std::string(before->bytes.data(), 4), "TAG4");
}

TEST(TagChainTest, AMarkerLineBeforeSaysTheTagIsSet) {
  TagChain chain(4, 3);
  EXPECT_FALSE(chain.MarkerBefore(3));
  std::optional<TagState> before = Tag('x');
  testing::BoundedThread worker([&] { before = chain.AwaitTagBefore(3); });
  chain.PublishTagAfter(1, Tag('m'));  // block 2's tag is not known yet
  ASSERT_TRUE(worker.Join("the wait with a marker line before", [&] { chain.Stop(); }));
  EXPECT_FALSE(before);
  EXPECT_TRUE(chain.MarkerBefore(3));
  EXPECT_FALSE(chain.MarkerBefore(1));
}

TEST(TagChainTest, StopLetsTheWaitersGo) {
  TagChain chain(4, 3);
  std::optional<TagState> first = Tag('x'), second = Tag('x');
  testing::BoundedThread one([&] { first = chain.AwaitTagBefore(1); });
  testing::BoundedThread two([&] { second = chain.AwaitTagBefore(2); });
  chain.Stop();
  one.Join("the first waiter after the stop");
  two.Join("the second waiter after the stop");
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace varno1
