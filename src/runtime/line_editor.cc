/*
 * Turns one key at a time into a change of the line, the editing position and the insert flag.
 * Press picks the action from the key code and returns a fresh outcome, to which the storing
 * helpers add beeps. The position stays between 0 and the line's length, with the end a valid
 * place to type; the helpers index and erase relying on that.
 */
#include "runtime/line_editor.h"

#include "host/control_bytes.h"
#include "host/host.h"

namespace varno1 {
namespace {

// Bytes above 127 fall in none of these ranges, whether char is signed or not, so they separate
// words.
bool IsWordByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A typed NUL is kept as this byte.
constexpr char kTypedNulStandIn = static_cast<char>(254);

bool IsFunctionKey(int key) { return key >= host::kKeyF1 && key <= host::kKeyF12; }

}  // namespace

KeyOutcome LineEditor::Press(int key) {
  KeyOutcome outcome;
  switch (key) {
    case host::kCarriageReturn:
      LeaveInsertMode();
      outcome.kind = KeyOutcome::kLineEnded;
      break;
    case host::kCtrlC:
      position_ = line_.size();
      outcome.kind = KeyOutcome::kBreak;
      break;
    case host::kBackspace:
      DeleteBefore();
      break;
    case host::kKeyDelete:
      DeleteAt();
      break;
    case host::kCursorLeft:
    case host::kKeyLeft:
      LeaveInsertMode();
      if (position_ > 0) --position_;
      break;
    case host::kCursorRight:
    case host::kKeyRight:
      LeaveInsertMode();
      MoveRight(outcome);
      break;
    case host::kCtrlB:
    case host::kKeyCtrlLeft:
      LeaveInsertMode();
      MoveToPreviousWord();
      break;
    case host::kCtrlF:
    case host::kKeyCtrlRight:
      LeaveInsertMode();
      MoveToNextWord();
      break;
    case host::kHomeByte:
    case host::kKeyHome:
      LeaveInsertMode();
      position_ = 0;
      break;
    case host::kCtrlN:
    case host::kKeyEndOfLine:
      LeaveInsertMode();
      position_ = line_.size();
      break;
    case host::kCtrlE:
    case host::kKeyCtrlEnd:
      LeaveInsertMode();
      line_.erase(position_);
      break;
    case host::kEscape:
    case host::kCtrlU:
      LeaveInsertMode();
      line_.clear();
      position_ = 0;
      break;
    case host::kLineFeed:
      LeaveInsertMode();
      break;
    case host::kTab:
      StoreTab(outcome);
      break;
    case host::kCtrlR:
    case host::kKeyInsert:
      insert_mode_ = !insert_mode_;
      break;
    case host::kCtrlT:
      break;
    case host::kNul:
      Store(kTypedNulStandIn, outcome);
      break;
    case host::kBell:
    case host::kFormFeed:
    case host::kCursorUp:
    case host::kCursorDown:
      ++outcome.beeps;
      break;
    default:
      // Reached only by codes without a case above, so control bytes with an action are not
      // stored. A function key that gets here does nothing, without a beep.
      if (key > 0 && key <= 255) {
        Store(static_cast<char>(key), outcome);
      } else if (!IsFunctionKey(key)) {
        ++outcome.beeps;  // Up, Down, Ctrl-Home, Alt with a letter, any key not recognised
      }
  }
  return outcome;
}

void LineEditor::Store(char byte, KeyOutcome& outcome) {
  // Overwriting does not lengthen the line, so it still works at 255 bytes; only an insertion or
  // an addition at the end is then refused with a beep.
  bool overwrites = !insert_mode_ && position_ < line_.size();
  if (overwrites) {
    line_[position_] = byte;
  } else if (line_.size() >= kMaxEditedLine) {
    ++outcome.beeps;
    return;
  } else {
    line_.insert(position_, 1, byte);
  }
  ++position_;
}

void LineEditor::StoreTab(KeyOutcome& outcome) {
  // Counted before the loop, because Store moves the position. With a width of 8, position 10
  // gives 6 blanks and position 16 gives 8. Outside insert mode the blanks overwrite text, and
  // each one that finds the line full beeps.
  size_t blanks = host::kTabWidth - position_ % host::kTabWidth;
  for (size_t i = 0; i < blanks; ++i) Store(' ', outcome);
}

void LineEditor::DeleteBefore() {
  if (position_ > 0) {
    --position_;
    line_.erase(position_, 1);
  } else {
    // At the start of the line there is nothing before the cursor, so the byte under it goes
    // instead.
    DeleteAt();
  }
}

void LineEditor::DeleteAt() {
  if (position_ < line_.size()) line_.erase(position_, 1);
}

void LineEditor::MoveRight(KeyOutcome& outcome) {
  if (position_ < line_.size()) {
    ++position_;
  } else {
    Store(' ', outcome);
  }
}

// Separators go first, then the word: in "ab, cd", position 4 leads to 0. MoveToNextWord works the
// other way round, from 0 to 4.
void LineEditor::MoveToPreviousWord() {
  while (position_ > 0 && !IsWordByte(line_[position_ - 1])) --position_;
  while (position_ > 0 && IsWordByte(line_[position_ - 1])) --position_;
}

void LineEditor::MoveToNextWord() {
  while (position_ < line_.size() && IsWordByte(line_[position_])) ++position_;
  while (position_ < line_.size() && !IsWordByte(line_[position_])) ++position_;
}

}  // namespace varno1
