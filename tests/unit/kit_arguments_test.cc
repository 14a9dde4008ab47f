// The kit's one reading of a subcommand's command line.
#include <gtest/gtest.h>

#include "kit/kit_arguments.h"

namespace varno1::kit {
namespace {

// Parses each word list against one fixed set of options, three that take a value and one flag, so
// that the tests differ only in their words. They check the values and operands read, or the exact
// error text.
KitArguments Read(std::vector<std::string> words) {
  return KitArguments(words, {"--encoding", "-o", "-r"}, {"--tsv"});
}

TEST(KitArguments, OptionsInEveryFormAndOperandsInOrder) {
  // A lone "-" is an operand, and "--" ends the options, so the second "--tsv" is an operand too.
  KitArguments read = Read({"a.txt", "--encoding", "big5", "-o=x", "--tsv", "-", "-r", "3", "--", "--tsv"});
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.Value("--encoding"), "big5");
  EXPECT_EQ(read.Value("-o"), "x");
  EXPECT_EQ(read.Value("-r"), "3");
  EXPECT_TRUE(read.Has("--tsv"));
  EXPECT_FALSE(read.Has("--help"));
  EXPECT_EQ(read.operands(), (std::vector<std::string>{"a.txt", "-", "--tsv"}));
}

TEST(KitArguments, EachMisuseIsAnError) {
  EXPECT_EQ(Read({"--bogus"}).error(), "unknown option '--bogus'");
  EXPECT_EQ(Read({"--tsv=1"}).error(), "option '--tsv' takes no value");
  EXPECT_EQ(Read({"x", "--encoding"}).error(), "option '--encoding' needs a value");
  // "--help" is accepted although Read lists it in neither set.
  EXPECT_TRUE(Read({"--help"}).Has("--help"));
}

TEST(KitArguments, EncodingNamesInAnyCase) {
  EXPECT_EQ(EncodingNamed("GBK"), host::DoubleByteEncoding::kGbk);
  EXPECT_EQ(EncodingNamed("big5"), host::DoubleByteEncoding::kBig5);
  EXPECT_EQ(EncodingNamed("utf8"), std::nullopt);
}

}  // namespace
}  // namespace varno1::kit
