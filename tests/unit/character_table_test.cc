// The system's double-byte tables: known characters in each encoding, and pairs it has none for.
#include <gtest/gtest.h>

#include "host/character_table.h"

namespace varno1::host {
namespace {

TEST(CharacterTable, KnownCodesReadAsTheirCharacters) {
  const CharacterTable& gbk = DoubleByteTable(DoubleByteEncoding::kGbk);
  const CharacterTable& big5 = DoubleByteTable(DoubleByteEncoding::kBig5);
  EXPECT_EQ(gbk[0xB5C4], U'\u7684');   // 的
  EXPECT_EQ(gbk[0x8283], U'\u5011');   // 們, outside GB2312
  EXPECT_EQ(big5[0xAABA], U'\u7684');  // 的
  EXPECT_EQ(big5[0xADCC], U'\u5011');  // 們
}

TEST(CharacterTable, PairsWithoutACharacterAreZero) {
  const CharacterTable& gbk = DoubleByteTable(DoubleByteEncoding::kGbk);
  EXPECT_EQ(gbk[0x817F], 0u);  // 0x7F is no trail byte
  EXPECT_EQ(gbk[0x4142], 0u);  // two single-byte characters
  EXPECT_EQ(DoubleByteTable(DoubleByteEncoding::kBig5)[0xA17F], 0u);
  EXPECT_FALSE(DoubleByteTableName(DoubleByteEncoding::kGbk).empty());
}

}  // namespace
}  // namespace varno1::host
