// The kit's command line: its help, and what it says to a subcommand it does not have.
#include <gtest/gtest.h>

#include "kit/run_kit.h"

namespace varno1::testing {
namespace {

TEST(Kit, HelpGoesToStandardOutputWithStatusZero) {
  KitResult result = RunKitBinary({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("Usage: varno1-kit SUBCOMMAND"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(Kit, MissingOrUnknownSubcommandIsAUsageError) {
  KitResult none = RunKitBinary({});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("Usage: varno1-kit"), std::string::npos);
  KitResult unknown = RunKitBinary({"frobnicate"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown subcommand 'frobnicate'"), std::string::npos);
}

}  // namespace
}  // namespace varno1::testing
