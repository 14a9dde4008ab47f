// The tags handed from each region to the next: a worker gets the tag after the block before
// its own and no older one that shares its entry, learns early that a marker line lies before
// it, and is let go when the scan stops.
#include "scan/tag_chain.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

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
  std::thread worker([&] { before = chain.AwaitTagBefore(5); });
  chain.PublishTagAfter(4, TagState{true, {'T', 'A', 'G', '4'}});
  worker.join();
  ASSERT_TRUE(before);
  EXPECT_EQ(std::string(before->bytes.data(), 4), "TAG4");
}

TEST(TagChainTest, AMarkerLineBeforeSaysTheTagIsSet) {
  TagChain chain(4, 3);
  EXPECT_FALSE(chain.MarkerBefore(3));
  std::optional<TagState> before = Tag('x');
  std::thread worker([&] { before = chain.AwaitTagBefore(3); });
  chain.PublishTagAfter(1, Tag('m'));  // block 2's tag is not known yet
  worker.join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(chain.MarkerBefore(3));
  EXPECT_FALSE(chain.MarkerBefore(1));
}

TEST(TagChainTest, StopLetsTheWaitersGo) {
  TagChain chain(4, 3);
  std::optional<TagState> first = Tag('x'), second = Tag('x');
  std::thread one([&] { first = chain.AwaitTagBefore(1); });
  std::thread two([&] { second = chain.AwaitTagBefore(2); });
  chain.Stop();
  one.join();
  two.join();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace varno1
