// Terminal bytes decoded into keys.
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "unit/spelled_name.h"

namespace varno1::host {
namespace {

// Negative, so it can't be taken for a byte from Bytes(), which yields 0 to 255.
constexpr int kPause = -100;  // in a script: the next read waits longer than the Esc delay

// Bytes as a terminal would send them; a pause answers kKeyNone to a read with a time limit.
class ScriptedTerminal {
 public:
  explicit ScriptedTerminal(std::vector<int> script) : script_(script.begin(), script.end()) {}

  // The returned reader holds a pointer to this object and eats its script, so the terminal must
  // outlive it. A negative timeout stands for a wait without limit.
  ByteReader Reader() {
    return [this](int timeout_ms) {
      timeouts.push_back(timeout_ms);
      if (!script_.empty() && script_.front() == kPause && timeout_ms >= 0) {
        script_.pop_front();
        return static_cast<int>(kKeyNone);
      }
      // A read without limit outlasts the pause and gets the byte behind it. One pause is dropped
      // per read, so a script must not put two in a row before such a read.
      if (!script_.empty() && script_.front() == kPause) script_.pop_front();
      // Past the end of the script, a timed read merely times out, so a sequence cut off there can
      // still be settled. An untimed read reports the terminal gone, which is what ends the loop
      // in DecodeAll.
      if (script_.empty()) return timeout_ms >= 0 ? static_cast<int>(kKeyNone) : static_cast<int>(kKeyGone);
      int byte = script_.front();
      script_.pop_front();
      return byte;
    };
  }

  std::vector<int> timeouts;

 private:
  std::deque<int> script_;
};

// Asks for keys without a time limit until the script runs out, so bytes left over from a sequence
// show up as extra keys in the result.
std::vector<int> DecodeAll(std::vector<int> script) {
  ScriptedTerminal terminal(std::move(script));
  KeyDecoder decoder;
  ByteReader reader = terminal.Reader();
  std::vector<int> keys;
  for (int key = decoder.Next(reader, -1); key != kKeyGone; key = decoder.Next(reader, -1)) {
    keys.push_back(key);
  }
  return keys;
}

std::vector<int> Bytes(std::string_view text) {
  std::vector<int> bytes;
  // Where char is signed, 0xB0 would otherwise arrive as -80 instead of 176.
  for (char c : text) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

struct SequenceCase {
  const char* bytes;
  int key;
};

class SequenceCases : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceCases, DecodeToOneKey) {
  EXPECT_EQ(DecodeAll(Bytes(GetParam().bytes)), std::vector<int>{GetParam().key});
}

// The number after the semicolon is one plus the modifier bits Shift 1, Alt 2 and Ctrl 4: 5 is
// Ctrl, 7 is Ctrl-Alt, 2 is Shift. Literals such as "\x1b" "a" are split because a hex escape
// swallows every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SequenceCases,
    ::testing::Values(
        SequenceCase{"\x1b[A", kKeyUp}, SequenceCase{"\x1b[B", kKeyDown},
        SequenceCase{"\x1b[C", kKeyRight}, SequenceCase{"\x1b[D", kKeyLeft},
        SequenceCase{"\x1bOC", kKeyRight}, SequenceCase{"\x1bOD", kKeyLeft},
        SequenceCase{"\x1b[H", kKeyHome}, SequenceCase{"\x1b[F", kKeyEndOfLine},
        SequenceCase{"\x1bOH", kKeyHome}, SequenceCase{"\x1bOF", kKeyEndOfLine},
        SequenceCase{"\x1b[1~", kKeyHome}, SequenceCase{"\x1b[4~", kKeyEndOfLine},
        SequenceCase{"\x1b[7~", kKeyHome}, SequenceCase{"\x1b[8~", kKeyEndOfLine},
        SequenceCase{"\x1b[2~", kKeyInsert}, SequenceCase{"\x1b[3~", kKeyDelete},
        SequenceCase{"\x1b[5~", kKeyPageUp}, SequenceCase{"\x1b[6~", kKeyPageDown},
        SequenceCase{"\x1b[1;5C", kKeyCtrlRight}, SequenceCase{"\x1b[1;5D", kKeyCtrlLeft},
        SequenceCase{"\x1b[1;5H", kKeyCtrlHome}, SequenceCase{"\x1b[1;5F", kKeyCtrlEnd},
        SequenceCase{"\x1b[1;7D", kKeyCtrlLeft},  // Ctrl-Alt
        SequenceCase{"\x1b[1;2D", kKeyLeft},      // Shift only
        SequenceCase{"\x1b[1;5~", kKeyCtrlHome}, SequenceCase{"\x1b[4;5~", kKeyCtrlEnd},
        SequenceCase{"\x1bOc", kKeyCtrlRight}, SequenceCase{"\x1bOd", kKeyCtrlLeft},
        SequenceCase{"\x1b[7^", kKeyCtrlHome}, SequenceCase{"\x1b[8^", kKeyCtrlEnd},
        SequenceCase{"\x1bOP", kKeyF1}, SequenceCase{"\x1bOS", kKeyF1 + 3},
        SequenceCase{"\x1b[11~", kKeyF1}, SequenceCase{"\x1b[15~", kKeyF1 + 4},
        SequenceCase{"\x1b[17~", kKeyF1 + 5}, SequenceCase{"\x1b[21~", kKeyF1 + 9},
        SequenceCase{"\x1b[23~", kKeyF1 + 10}, SequenceCase{"\x1b[24~", kKeyF12},
        SequenceCase{"\x1b[1;2P", kKeyF1}, SequenceCase{"\x1b[[A", kKeyF1},
        SequenceCase{"\x1b[[E", kKeyF1 + 4},
        SequenceCase{"\x1b" "a", kKeyAltLetter}, SequenceCase{"\x1bZ", kKeyAltLetter},
        SequenceCase{"\x1b" "1", kKeyUnknown},   // Alt with a digit
        SequenceCase{"\x1b[99~", kKeyUnknown}, SequenceCase{"\x1b[Z", kKeyUnknown},
        SequenceCase{"\x1b[200;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15x", kKeyUnknown},
        SequenceCase{"\x7f", 8}, SequenceCase{"\x08", 8},  // both Backspace keys
        SequenceCase{"\x03", 3}, SequenceCase{"\xb0", 0xb0}, SequenceCase{"\x1c", 28}),
    [](const auto& info) { return testing::Spelled(info.param.bytes); });

// The recorded limits show that just the read after Esc is timed; the wait for a new key has no
// limit.
TEST(KeyDecoder, EscAloneWhenNothingFollowsWithinTheDelay) {
  ScriptedTerminal terminal({27, kPause, 'a'});
  KeyDecoder decoder;
  ByteReader reader = terminal.Reader();
  EXPECT_EQ(decoder.Next(reader, -1), 27);
  EXPECT_EQ(decoder.Next(reader, -1), 'a');
  EXPECT_EQ(terminal.timeouts, (std::vector<int>{-1, kEscapeDelayMs, -1}));
}

// The byte that shows the first Esc stood alone is kept for the next call, where a second Esc can
// still open a sequence: 27, 27, [, D gives Esc, then Left.
TEST(KeyDecoder, EscThenAnotherKeyTypedQuicklyGivesBoth) {
  EXPECT_EQ(DecodeAll({27, 27, '[', 'D'}), (std::vector<int>{27, kKeyLeft}));
  EXPECT_EQ(DecodeAll({27, 13}), (std::vector<int>{27, 13}));
  EXPECT_EQ(DecodeAll({27, 27}), (std::vector<int>{27, 27}));
}

// After the pause, x must not be taken as the end of the old sequence. Esc O with nothing behind
// it counts as Alt with a letter.
TEST(KeyDecoder, SequenceCutShortIsAnUnknownKeyAndDecodingGoesOn) {
  EXPECT_EQ(DecodeAll({27, '[', '1', kPause, 'x'}), (std::vector<int>{kKeyUnknown, 'x'}));
  EXPECT_EQ(DecodeAll({27, 'O', kPause, 'x'}), (std::vector<int>{kKeyAltLetter, 'x'}));
}

// Decoding Esc has already taken the 13 out of the script, so after Reset it is lost and x comes
// next.
TEST(KeyDecoder, ResetForgetsAByteReadAhead) {
  ScriptedTerminal terminal({27, 13, 'x'});
  KeyDecoder decoder;
  ByteReader reader = terminal.Reader();
  EXPECT_EQ(decoder.Next(reader, -1), 27);
  decoder.Reset();
  EXPECT_EQ(decoder.Next(reader, -1), 'x');
}

TEST(KeyDecoder, TimeoutAndEndOfTheTerminalPassThrough) {
  ScriptedTerminal terminal({});
  KeyDecoder decoder;
  ByteReader reader = terminal.Reader();
  EXPECT_EQ(decoder.Next(reader, 10), kKeyNone);
  EXPECT_EQ(decoder.Next(reader, -1), kKeyGone);
}

}  // namespace
}  // namespace varno1::host
