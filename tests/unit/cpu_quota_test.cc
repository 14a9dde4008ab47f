/*
 * Feeds literal quota and process-group texts to the parsing functions and compares the results,
 * where an empty optional means that no limit or no group was found.
 */
#include "host/cpu_quota.h"

#include <gtest/gtest.h>

namespace varno1::host {
namespace {

TEST(CpuQuota, QuotasCountWholeProcessorsRoundedUp) {
  struct Case {
    const char* cpu_max;
    std::optional<int> processors;
  };
  // A quota of 150000 per 100000 is 1.5 processors and counts as 2, while 1000 per 1000000 still
  // counts as 1; a missing, zero, negative or malformed number yields no limit.
  for (const Case& c : {Case{"max 100000\n", std::nullopt}, Case{"100000 100000\n", 1},
                        Case{"50000 100000", 1}, Case{"150000 100000\n", 2},
                        Case{"200000 100000", 2}, Case{"1000 1000000", 1},
                        Case{"1600000 100000", 16}, Case{"", std::nullopt},
                        Case{"100000", std::nullopt}, Case{"0 100000", std::nullopt},
                        Case{"100000 0", std::nullopt}, Case{"12x 100000", std::nullopt},
                        Case{"-1 100000", std::nullopt}}) {
    EXPECT_EQ(ProcessorsOfCpuMax(c.cpu_max), c.processors) << c.cpu_max;
  }
  // The older hierarchy keeps quota and period apart; -1 is no limit.
  EXPECT_EQ(ProcessorsOfQuota("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(ProcessorsOfQuota("250000\n", "100000\n"), 3);
}

TEST(CpuQuota, GroupsOfBothHierarchiesAreFound) {
  ProcessGroups unified = ParseProcessGroups("0::/user.slice/session-3.scope\n");
  EXPECT_EQ(unified.unified, "/user.slice/session-3.scope");
  EXPECT_EQ(unified.cpu, std::nullopt);

  ProcessGroups older = ParseProcessGroups(
      "12:memory:/docker/ab12\n4:cpu,cpuacct:/docker/ab12\n3:cpuset:/docker/cd34\n"
      "1:name=systemd:/docker/ab12\n0::/\n");
  EXPECT_EQ(older.cpu, "/docker/ab12");
  EXPECT_EQ(older.unified, "/");

  // A controller's name must match whole: neither cpuacct nor cpuset counts as cpu, though both
  // begin with it.
  EXPECT_EQ(ParseProcessGroups("5:cpuacct:/a\n6:cpuset:/b\n").cpu, std::nullopt);
  EXPECT_EQ(ParseProcessGroups("garbage\n\n").unified, std::nullopt);
}

}  // namespace
}  // namespace varno1::host
