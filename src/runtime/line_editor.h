// The line editor's logic: the line buffer, the editing position and insert mode, and what
// every key does to them. It draws nothing and reads nothing, so any sequence of keys can be
// pressed on it in a test; the echo and the key source live with prompted input.
#pragma once

#include <cstddef>

#include "runtime/text_storage.h"

namespace varno1 {

inline constexpr size_t kMaxEditedLine = 255;

// What one key did: the line goes on, is finished (Enter) or the break key was pressed; and
// how many times the console is to beep for it.
struct KeyOutcome {
  enum Kind { kEditing, kLineEnded, kBreak };
  Kind kind = kEditing;
  int beeps = 0;
};

class LineEditor {
 public:
  // A byte 0..255 (as typed, or read from redirected input) or a named `host::Key`.
  KeyOutcome Press(int key);

  const ByteString& line() const { return line_; }
  size_t position() const { return position_; }
  bool insert_mode() const { return insert_mode_; }

 private:
  void Store(char byte, KeyOutcome& outcome);
  void StoreTab(KeyOutcome& outcome);
  void DeleteBefore();
  void DeleteAt();
  void MoveRight(KeyOutcome& outcome);
  void MoveToPreviousWord();
  void MoveToNextWord();
  // The moves and erasing keys leave insert mode; the keys that store or delete keep it.
  void LeaveInsertMode() { insert_mode_ = false; }

  ByteString line_;
  size_t position_ = 0;
  bool insert_mode_ = false;
};

}  // namespace varno1
