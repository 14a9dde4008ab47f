// varno1-kit view: the key in one screen column on every line, nothing dropped.
#include <gtest/gtest.h>

#include <locale.h>

#include <cwchar>

#include "kit/concordance_files.h"
#include "kit/run_kit.h"

namespace varno1::testing {
namespace {

constexpr std::string_view kKey = "\xD7\xD3";  // 子

// The screen cells `text` takes: wcwidth's under C.UTF-8 on Linux; on Windows the kit writes
// the console's double-byte code page, whose characters take a cell per byte.
int Cells(std::string_view text) {
  if (UnderWine()) return static_cast<int>(text.size());
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  locale_t previous = uselocale(utf8);
  int cells = 0;
  std::mbstate_t state{};
  for (size_t at = 0; at < text.size();) {
    wchar_t c;
    size_t length = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (length == 0 || length > text.size() - at) {
      cells = -1000;  // not UTF-8
      break;
    }
    cells += wcwidth(c);
    at += length;
  }
  uselocale(previous);
  return cells;
}

std::string KeyShown() { return Shown("\xE5\xAD\x90", "\xD7\xD3"); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(View, KeyStandsInOneColumnWithAmbiguousAndCutCharacters) {
  TemporaryDirectory directory;
  std::vector<std::string> records = {
      // “人” on the left, … on the right: ambiguous widths, one cell in most locales
      ContextRecord("\xA1\xB0\xC8\xCB\xA1\xB1", kKey, "\xA1\xAD\xB5\xC4"),
      // the window starts in the middle of a character: its trail byte, then a digit
      ContextRecord("\xC4" "1" + std::string(34, '\xA1'), kKey, "ab"),
      // the window ends after a character's first byte
      ContextRecord("x", kKey, "1" + std::string(40, '\xB0') + "\xD6"),
      // half-width text throughout
      ContextRecord("a b c", kKey, " d e"),
  };
  directory.Write("v.out", Joined(records));
  KitResult result = RunKitBinary({"view", "v.out"}, "", directory.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), records.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t key = lines[i].find(KeyShown());
    ASSERT_NE(key, std::string::npos) << lines[i];
    EXPECT_EQ(Cells(lines[i].substr(0, key)), 36) << lines[i];
    // Every byte of the window has its cell: nothing dropped.
    EXPECT_EQ(Cells(lines[i]), static_cast<int>(records[i].size() - 2)) << lines[i];
  }
  EXPECT_EQ(lines[1].substr(0, 2), "<1");
  EXPECT_EQ(lines[2].back(), '>');
  if (!UnderWine()) {
    // Each ambiguous character is padded to the two cells of its bytes.
    EXPECT_EQ(lines[0], std::string(30, ' ') + "\xE2\x80\x9C \xE4\xBA\xBA\xE2\x80\x9D \xE5\xAD\x90\xE2\x80\xA6 \xE7\x9A\x84");
  }
}

TEST(View, TagStandsApartInOneColumn) {
  TemporaryDirectory directory;
  std::vector<std::string> records = {
      ContextRecord("", kKey, std::string(38, 'x'), "0001"),
      ContextRecord("", kKey, "", "\xBE\xED\xD2\xBB"),  // 卷一
  };
  directory.Write("t.out", Joined(records));
  KitResult result = RunKitBinary({"view", "--tags", "t.out"}, "", directory.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(36, ' ') + KeyShown() + std::string(38, 'x') + " [0001]");
  size_t bracket = lines[1].find(" [");
  ASSERT_NE(bracket, std::string::npos);
  EXPECT_EQ(Cells(lines[1].substr(0, bracket)), 76);
  EXPECT_EQ(lines[1].back(), ']');
}

}  // namespace
}  // namespace varno1::testing
