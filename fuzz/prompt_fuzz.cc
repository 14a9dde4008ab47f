// Prompted input fed arbitrary keys: the line editor keeps its line within 255 bytes and its
// position within the line; the text-item rules give back what was quoted or written plainly
// and refuse a second item; and the whole prompt, echoed on a display of any size the system
// may report (or read from redirected input), ends only with an item, the break or error 62,
// never drawing outside the display.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/errors.h"
#include "runtime/line_editor.h"
#include "runtime/messages.h"
#include "runtime/prompt.h"
#include "runtime/runtime.h"
#include "runtime/text_item.h"

namespace varno1::fuzz {
namespace {

constexpr int kNamedKeys = host::kKeyUnknown - host::kKeyFirstNamed + 1;

// A display that refuses to be drawn on outside its grid.
class BoundedDisplayHost : public testing::FakeHost {
 public:
  void PutCell(int row, int column, uint8_t byte) override {
    CheckCell(row, column, 0);
    FakeHost::PutCell(row, column, byte);
  }
  void MoveCursor(int row, int column) override {
    CheckCell(row, column, 1);  // the cursor may stand just after the last column
    FakeHost::MoveCursor(row, column);
  }
  void ClearRows(int first, int last) override {
    FUZZ_CHECK(1 <= first && last <= size.rows);
    FakeHost::ClearRows(first, last);
  }
  void ScrollUp(int last_row) override {
    FUZZ_CHECK(1 <= last_row && last_row <= size.rows);
    FakeHost::ScrollUp(last_row);
  }

 private:
  void CheckCell(int row, int column, int beyond) const {
    FUZZ_CHECK(1 <= row && row <= size.rows);
    FUZZ_CHECK(1 <= column && column <= size.columns + beyond);
  }
};

// A byte is a key; 0xFF takes the next byte as the choice of a named key.
std::vector<int> Keys(FuzzedDataProvider& data) {
  std::vector<int> keys;
  while (data.remaining_bytes() > 0) {
    int byte = data.ConsumeIntegral<uint8_t>();
    keys.push_back(byte == 0xFF ? host::kKeyFirstNamed + data.ConsumeIntegral<uint8_t>() % kNamedKeys : byte);
  }
  return keys;
}

void CheckEditor(const std::vector<int>& keys) {
  LineEditor editor;
  for (int key : keys) {
    KeyOutcome outcome = editor.Press(key);
    FUZZ_CHECK(editor.line().size() <= kMaxEditedLine);
    FUZZ_CHECK(editor.position() <= editor.line().size());
    FUZZ_CHECK(outcome.beeps >= 0);
    if (outcome.kind != KeyOutcome::kEditing) break;
  }
}

bool Blank(char c) { return c == ' '; }

void CheckTextItem(const std::string& text) {
  std::optional<ByteString> item = ParseTextItem(text);
  if (item) FUZZ_CHECK(text.find(*item) != std::string::npos);
  if (text.find('"') != std::string::npos) return;
  // Quoted, any text without quotes comes back whole, blanks and commas included.
  FUZZ_CHECK(ParseTextItem("  \"" + text + "\"  ") == text);
  FUZZ_CHECK(ParseTextItem("\"" + text) == text);
  if (text.find(',') != std::string::npos) {
    FUZZ_CHECK(!ParseTextItem(text + ",x").has_value());
    return;
  }
  FUZZ_CHECK(!ParseTextItem(text + ",").has_value());
  // Written plainly, it comes back without its leading and trailing blanks.
  size_t first = 0;
  while (first < text.size() && Blank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && Blank(text[last - 1])) --last;
  FUZZ_CHECK(ParseTextItem(" " + text + " ") == text.substr(first, last - first));
}

void CheckPrompt(bool terminal, host::WindowSize size, const std::vector<int>& keys) {
  BoundedDisplayHost host;
  host.stdin_is_terminal = host.stdout_is_terminal = host.has_display = terminal;
  host.size = size;
  for (int key : keys) {
    if (terminal) {
      host.keys.push_back(key);
    } else if (key < 256) {
      host.stdin_bytes += static_cast<char>(key);
    }
  }
  Runtime runtime(host);
  runtime.console.Start();
  std::optional<testing::RunEnded> ended = testing::EndOf([&] {
    ByteString item = ReadPromptedInput(runtime.console, runtime.end, "What character do you want to find");
    FUZZ_CHECK(item.size() <= kMaxEditedLine);
    FUZZ_CHECK(!host.raw);
  });
  if (ended) {
    FUZZ_CHECK(ended->exit_code == kInputPastEndOfFile || ended->exit_code == ExitCodeFor(kBreakCode));
    FUZZ_CHECK(!host.raw && !host.display_taken);
  }
}

}  // namespace
}  // namespace varno1::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  bool terminal = data.ConsumeBool();
  varno1::host::WindowSize window{data.ConsumeIntegralInRange(1, 200), data.ConsumeIntegralInRange(2, 60)};
  std::string text(reinterpret_cast<const char*>(bytes), size);
  std::vector<int> keys = varno1::fuzz::Keys(data);
  varno1::fuzz::CheckEditor(keys);
  varno1::fuzz::CheckTextItem(text);
  varno1::fuzz::CheckPrompt(terminal, window, keys);
  return 0;
}
