// varno1-kit sort: the order of the lines by the characters right or left of the key.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kit/concordance_files.h"
#include "kit/run_kit.h"

namespace varno1::testing {
namespace {

constexpr std::string_view kKey = "\xD7\xD3";  // 子

// Lines whose right contexts share long prefixes, end anywhere from the key on (the short
// lines near a text line's end) and sometimes in a lone byte; their left contexts tell them
// apart, so that the order of equal ones shows.
std::vector<std::string> DrawnLines(int count) {
  const std::string_view pairs[] = {"\xB5\xC4", "\xB5\xC5", "\xD6\xD0", "ab", "  ", "\x81\x40"};
  std::mt19937 draw(2027);
  std::vector<std::string> records;
  for (int i = 0; i < count; ++i) {
    std::string right;
    size_t length = draw() % 43;
    while (right.size() < length) right += pairs[draw() % 3 == 0 ? draw() % 6 : 0];
    right.resize(length);
    std::string left = "L" + std::to_string(i);
    records.push_back(ContextRecord(left, kKey, right));
  }
  return records;
}

TEST(Sort, FirstRightIsAStableSortOfTheBytesAfterTheKey) {
  TemporaryDirectory directory;
  std::vector<std::string> records = DrawnLines(300);
  // Two files, read as one concordance in the order given.
  directory.Write("a.out", Joined({records.begin(), records.begin() + 150}));
  directory.Write("b.out", Joined({records.begin() + 150, records.end()}));
  std::vector<std::string> expected = records;
  auto after_key = [](const std::string& record) { return record.substr(38, record.size() - 2 - 38); };
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const std::string& a, const std::string& b) { return after_key(a) < after_key(b); });

  for (const auto& arguments : {std::vector<std::string>{"sort", "a.out", "b.out"},
                                std::vector<std::string>{"sort", "-r", "1", "a.out", "b.out"}}) {
    KitResult result = RunKitBinary(arguments, "", directory.path());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, Joined(expected));
  }
}

TEST(Sort, SecondLeftThenOutwardOnHandMadeLines) {
  TemporaryDirectory directory;
  // The 2nd character left is the pair ending 2 bytes before the key; then the 3rd, ...
  std::vector<std::string> records = {
      ContextRecord("\xD6\xD0\xB5\xC4\xC8\xCB", kKey, "1"),  // 中的人子: 2nd left 的, 3rd 中
      ContextRecord("\xB0\xA1\xB5\xC4\xD2\xBB", kKey, "2"),  // 啊的一子: 2nd left 的, 3rd 啊
      ContextRecord("\xB0\xA1\xC8\xCB", kKey, "3"),          // 啊人子: 2nd left 啊
      ContextRecord("\xC8\xCB", kKey, "4"),                  // 人子: 2nd left two spaces
      ContextRecord("\xD6\xD0\xB5\xC4\xB0\xA1", kKey, "5"),  // as line 1 but for the 1st left
  };
  directory.Write("c.out", Joined(records));
  KitResult result = RunKitBinary({"sort", "-l", "2", "c.out"}, "", directory.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, Joined({records[3], records[2], records[1], records[0], records[4]}));
}

TEST(Sort, TagsAreNoPartOfTheRightContext) {
  TemporaryDirectory directory;
  // The window ends before the tag: a short window sorts first whatever its tag, and lines
  // with equal windows keep their order whatever their tags.
  std::string full(38, '\xB5');  // 76-byte window
  std::vector<std::string> records = {
      ContextRecord("", kKey, full, "0002"),
      ContextRecord("", kKey, full, "0001"),
      ContextRecord("", kKey, "\xB5", "0003"),  // the window ends one byte after the key
      ContextRecord("", kKey, "", "\xA1\xA1\xA1\xA1"),  // the key ends the window
  };
  directory.Write("t.out", Joined(records));
  KitResult tagged = RunKitBinary({"sort", "--tags", "t.out"}, "", directory.path());
  EXPECT_EQ(tagged.exit_code, 0);
  EXPECT_EQ(tagged.out, Joined({records[3], records[2], records[0], records[1]}));
}

TEST(Sort, OutputFileMayBeAnInput) {
  TemporaryDirectory directory;
  std::vector<std::string> records = {ContextRecord("", kKey, "b"), ContextRecord("", kKey, "a")};
  directory.Write("s.out", Joined(records));
  KitResult result = RunKitBinary({"sort", "-o", "s.out", "s.out"}, "", directory.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(directory.Read("s.out"), Joined({records[1], records[0]}));
}

// A system locale's collation: GB2312's second level is in radical order, so 乂 (yì, D8B2)
// comes after 中 (zhōng, D6D0) by bytes and before it by pinyin.
TEST(Sort, LocaleOrdersByItsCollation) {
  const std::string locale = UnderWine() ? "zh-CN" : "zh_CN.gbk";  // each system's name
  TemporaryDirectory directory;
  std::vector<std::string> records = {ContextRecord("", kKey, "\xD6\xD0"), ContextRecord("", kKey, "\xD8\xB2")};
  directory.Write("z.out", Joined(records));
  KitResult bytes = RunKitBinary({"sort", "z.out"}, "", directory.path());
  EXPECT_EQ(bytes.out, Joined(records));
  KitResult pinyin = RunKitBinary({"sort", "--locale", locale, "z.out"}, "", directory.path());
  if (pinyin.err.find("no locale") != std::string::npos) GTEST_SKIP() << "no locale " << locale << " here";
  EXPECT_EQ(pinyin.exit_code, 0);
  EXPECT_EQ(pinyin.out, Joined({records[1], records[0]}));
}

TEST(Sort, RefusedOptionsAreUsageErrors) {
  TemporaryDirectory directory;
  directory.Write("s.out", ContextRecord("", kKey, ""));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"sort", "-r", "0", "s.out"}, "-r takes a position from 1, not '0'"},
      {{"sort", "-r", "1", "-l", "1", "s.out"}, "-r and -l cannot both be given"},
      {{"sort", "--locale", "xx_NOWHERE.none", "s.out"}, "the system has no locale 'xx_NOWHERE.none'"},
      {{"sort"}, "no concordance to sort"},
      {{"sort", "-o", "no/such/dir/x", "s.out"}, "cannot write 'no/such/dir/x'"},
  };
  for (const Case& c : cases) {
    KitResult result = RunKitBinary(c.arguments, "", directory.path());
    EXPECT_EQ(result.exit_code, 2) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("varno1-kit sort: " + c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace varno1::testing
