#include "runtime/prompt.h"

#include <optional>

#include "runtime/errors.h"
#include "runtime/line_echo.h"
#include "runtime/line_editor.h"
#include "runtime/text_item.h"

namespace varno1 {
namespace {

// Both streams redirected: the typed line is not shown anywhere.
bool EchoesLine(const Console& console) {
  return !(console.InputRedirected() && console.OutputRedirected());
}

// The next key from the keyboard, or the next byte of redirected input; host::kKeyGone when
// there is no more.
int ReadNextKey(Console& console) {
  host::Host& host = console.host();
  if (console.InputRedirected()) {
    int byte = host.ReadStdinByte();
    return byte == host::kKeyInterrupted || byte >= 0 ? byte : host::kKeyGone;
  }
  int key;
  do {
    key = host.ReadKey(-1);
  } while (key == host::kKeyNone);
  return key;
}

void ShowWaitingCursor(Console& console, const LineEditor& editor) {
  console.host().SetCursorShape(editor.insert_mode() ? host::CursorShape::kBlock
                                                     : host::CursorShape::kUnderline);
}

// One line, edited key by key until Enter. A keyboard that goes away counts as input that
// ended before the line did. A stop request ends the run as the break key does, with the
// line as it stands; after a stop the line is drawn again.
ByteString EditLine(Console& console, RunEnd& end, std::string_view asked) {
  LineEditor editor;
  bool echo = EchoesLine(console);
  // Bytes from redirected input are not waited for, so the cursor stays hidden for them.
  bool waits_for_keys = echo && !console.InputRedirected();
  LineEcho shown(console.display(), asked);
  for (;;) {
    if (waits_for_keys) ShowWaitingCursor(console, editor);
    int key = ReadNextKey(console);
    if (waits_for_keys) console.host().SetCursorShape(host::CursorShape::kHidden);
    if (key == host::kKeyGone) end.RaiseError(kInputPastEndOfFile);
    if (key == host::kKeyResumed) {
      if (echo) shown.Redraw(editor.line(), editor.position());
      continue;
    }
    if (key == host::kKeyInterrupted) {
      if (echo) shown.Show(editor.line(), editor.line().size());
      end.ActOnStopRequest();
      continue;
    }
    KeyOutcome outcome = editor.Press(key);
    for (int i = 0; i < outcome.beeps; ++i) console.Beep();
    // Enter leaves the cursor after the whole line, wherever the editing position was.
    bool ended = outcome.kind == KeyOutcome::kLineEnded;
    if (echo) shown.Show(editor.line(), ended ? editor.line().size() : editor.position());
    if (outcome.kind == KeyOutcome::kBreak) end.EndRunOnBreak();
    if (ended) return editor.line();
  }
}

// Moves the display's cursor off the echoed line when the console's own line end went to
// redirected output instead.
void EndLine(Console& console) {
  console.WriteLineEnd();
  if (console.OutputRedirected() && !console.InputRedirected()) console.display().LineEnd();
}

}  // namespace

ByteString ReadPromptedInput(Console& console, RunEnd& end, std::string_view prompt) {
  if (!console.InputRedirected()) console.host().EnterRawMode();
  for (;;) {
    ByteString asked(prompt);
    asked += "? ";
    console.WriteBytes(asked);
    ByteString line = EditLine(console, end, asked);
    EndLine(console);
    std::optional<ByteString> item = ParseTextItem(line);
    if (item) {
      console.host().LeaveRawMode();
      return *item;
    }
    console.WriteLineEnd();
    console.WriteTextLine("Redo from start");
  }
}

}  // namespace varno1
