// The line editor's keys, pressed on the logic alone.
#include "runtime/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/host.h"

namespace varno1 {
namespace {

using namespace host;  // the named keys

// The cast keeps bytes from 0x80 up positive: where char is signed, "\xff" would otherwise reach
// the editor as -1 instead of 255. A literal passed here ends at its first zero byte, so the row
// nul_as_254 lists its keys as a vector.
std::vector<int> Typed(std::string_view bytes) {
  std::vector<int> keys;
  for (char c : bytes) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

// Taking the first operand by value lets a chain such as Typed("abc") + {Home} + Typed("X") keep
// appending to one temporary.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The defaults stand for overwriting without a beep, so a row names mode and beeps just where they
// matter. The position counts from 0 and may equal the length of the line, which is the place
// after its last byte.
struct EditCase {
  const char* name;
  std::vector<int> keys;
  ByteString line;
  size_t position;
  bool insert_mode = false;
  int beeps = 0;
};

// GoogleTest picks this up by argument-dependent lookup and prints the row's name in place of a
// dump of its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditCases : public ::testing::TestWithParam<EditCase> {};

// Each key has to leave the editor in kEditing, so Enter and the break key cannot stand in this
// table and have tests of their own. Beeps are summed over the whole sequence: in "limit", 255
// bytes are stored and the 256th adds the single beep.
TEST_P(EditCases, LeaveLinePositionAndMode) {
  const EditCase& c = GetParam();
  LineEditor editor;
  int beeps = 0;
  for (int key : c.keys) {
    KeyOutcome outcome = editor.Press(key);
    EXPECT_EQ(outcome.kind, KeyOutcome::kEditing);
    beeps += outcome.beeps;
  }
  EXPECT_EQ(editor.line(), c.line);
  EXPECT_EQ(editor.position(), c.position);
  EXPECT_EQ(editor.insert_mode(), c.insert_mode);
  EXPECT_EQ(beeps, c.beeps);
}

// Tab fills with blanks up to the next multiple of 8: in tab_overwrites it starts at 1, blanks
// positions 1 to 7 and stops at 8, before "ij". In limit_tab it starts at 250, where the next stop
// is 256, so five blanks reach the limit of 255 and one beep follows. In word_bytes the move back
// stops at 4, the "b": letters and digits make a word, while the underscore and the high bytes
// before it do not.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditCases,
    ::testing::Values(
        EditCase{"typed", Typed("ab"), "ab", 2},
        EditCase{"overwrite", Typed("abc") + std::vector<int>{kKeyHome} + Typed("X"), "Xbc", 1},
        EditCase{"insert", Typed("abc") + std::vector<int>{kKeyHome, kKeyInsert} + Typed("X"), "Xabc", 1, true},
        EditCase{"ctrl_r_inserts", Typed("abc\x0b\x12X"), "Xabc", 1, true},
        EditCase{"ins_twice", Typed("ab\x12\x12"), "ab", 2, false},
        EditCase{"backspace", Typed("abc\b"), "ab", 2},
        EditCase{"backspace_at_0_deletes_at", Typed("abc\x0b\b"), "bc", 0},
        EditCase{"backspace_keeps_insert", Typed("abc\x12\b"), "ab", 2, true},
        EditCase{"delete", Typed("abc\x1d") + std::vector<int>{kKeyDelete}, "ab", 2},
        EditCase{"delete_at_end", Typed("ab") + std::vector<int>{kKeyDelete}, "ab", 2},
        EditCase{"left", Typed("ab\x1d\x1d\x1d"), "ab", 0},
        EditCase{"left_leaves_insert", Typed("ab\x12") + std::vector<int>{kKeyLeft}, "ab", 1},
        EditCase{"right", Typed("ab\x0b\x1c"), "ab", 1},
        EditCase{"right_at_end_stores_blank", Typed("ab") + std::vector<int>{kKeyRight}, "ab ", 3},
        EditCase{"word_back", Typed("one, two  ") + std::vector<int>{kKeyCtrlLeft}, "one, two  ", 5},
        EditCase{"word_back_twice", Typed("one, two\x02\x02"), "one, two", 0},
        EditCase{"word_on", Typed("one, two\x0b\x06"), "one, two", 5},
        EditCase{"word_on_from_middle", Typed("one, two\x0b\x1c") + std::vector<int>{kKeyCtrlRight}, "one, two", 5},
        EditCase{"word_on_last", Typed("one, two\x0b\x06\x06"), "one, two", 8},
        EditCase{"word_bytes", Typed("a\xB0\xA1_b9Z\x02"), "a\xB0\xA1_b9Z", 4},
        EditCase{"home_end", Typed("abc\x0b\x0e"), "abc", 3},
        EditCase{"end_key", Typed("abc") + std::vector<int>{kKeyHome, kKeyEndOfLine}, "abc", 3},
        EditCase{"ctrl_e", Typed("abcd\x1d\x1d\x05"), "ab", 2},
        EditCase{"ctrl_end", Typed("abcd\x0b\x12") + std::vector<int>{kKeyCtrlEnd}, "", 0},
        EditCase{"esc", Typed("abc\x1b"), "", 0},
        EditCase{"ctrl_u", Typed("abc\x12\x15x"), "x", 1},
        EditCase{"tab", Typed("a\tb"), "a       b", 9},
        EditCase{"tab_at_8", Typed("12345678\t"), "12345678        ", 16},
        EditCase{"tab_overwrites", Typed("abcdefghij\x0b\x1c\t"), "a       ij", 8},
        EditCase{"nothing_keys", Typed("a\n\x14") + std::vector<int>{kKeyF1, kKeyF12}, "a", 1},
        EditCase{"ctrl_j_leaves_insert", Typed("a\x12\n"), "a", 1, false},
        EditCase{"beeping_keys", Typed("a\x07\x0c\x1e\x1f") + std::vector<int>{kKeyUp, kKeyDown, kKeyCtrlHome, kKeyAltLetter, kKeyPageUp, kKeyUnknown}, "a", 1, false, 10},
        EditCase{"stored_controls", Typed("\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x7f\xff"), "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x7f\xff", 13},
        EditCase{"nul_as_254", std::vector<int>{'a', 0}, "a\xFE", 2},
        EditCase{"limit", Typed(std::string(256, 'x')), std::string(255, 'x'), 255, false, 1},
        EditCase{"limit_overwrite_allowed", Typed(std::string(255, 'x') + "\x0b" + "y"), "y" + std::string(254, 'x'), 1},
        EditCase{"limit_insert", Typed(std::string(255, 'x') + "\x0b\x12" + "y"), std::string(255, 'x'), 0, true, 1},
        EditCase{"limit_tab", Typed(std::string(250, 'x') + "\t"), std::string(255, 'x').replace(250, 5, 5, ' '), 255, false, 1},
        EditCase{"limit_right", Typed(std::string(255, 'x') + "\x1c"), std::string(255, 'x'), 255, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter is pressed with the position back at 0, yet the line must come out whole, not cut at the
// position.
TEST(LineEditor, EnterEndsTheLineWhereverThePositionIs) {
  LineEditor editor;
  for (int key : Typed("ab\x12\x0b")) editor.Press(key);
  EXPECT_EQ(editor.Press(13).kind, KeyOutcome::kLineEnded);
  EXPECT_EQ(editor.line(), "ab");
  EXPECT_FALSE(editor.insert_mode());
}

// Home has put the position at 0, so the 3 can only come from the break key itself. The prompt
// relies on this to place its break report after the typed text.
TEST(LineEditor, BreakMovesToTheEndOfTheLine) {
  LineEditor editor;
  for (int key : Typed("abc\x0b")) editor.Press(key);
  EXPECT_EQ(editor.Press(3).kind, KeyOutcome::kBreak);
  EXPECT_EQ(editor.position(), 3u);
}

// Any sequence of bytes and keys keeps the line within its limit and the position on it.
TEST(LineEditor, AnyKeysKeepTheLineWithinItsLimit) {
  std::mt19937 random(12345);
  // The range starts 256 below the first named key, which leaves one value for each possible byte.
  std::uniform_int_distribution<int> pick(kKeyFirstNamed - 256, kKeyUnknown);
  for (int round = 0; round < 200; ++round) {
    LineEditor editor;
    for (int i = 0; i < 2000; ++i) {
      int key = pick(random);
      // Any 256 consecutive integers have distinct remainders modulo 256, so the values below
      // kKeyFirstNamed cover the bytes 0 to 255 once each.
      if (key < kKeyFirstNamed) key = (key + 256) % 256;  // bytes as often as named keys
      // Enter and break finish the edit, so they are skipped to keep one editor going through the
      // round.
      if (key == 13 || key == 3) continue;
      editor.Press(key);
      ASSERT_LE(editor.line().size(), kMaxEditedLine);
      ASSERT_LE(editor.position(), editor.line().size());
      // A zero byte typed is stored as 254, so none may ever show up in the line.
      ASSERT_EQ(editor.line().find('\0'), ByteString::npos);
    }
  }
}

}  // namespace
}  // namespace varno1
