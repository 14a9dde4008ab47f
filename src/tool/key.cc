#include "tool/key.h"

#include <optional>
#include <string_view>

#include "tool/hex.h"
#include "tool/steps.h"
#include "runtime/errors.h"
#include "runtime/prompt.h"

namespace varno1 {
namespace {

constexpr std::string_view kKeyPrompt = "What character do you want to find";

int ReadPart(RunEnd& end, std::string_view part, Step step) {
  end.SetStep(step);
  std::optional<int> value = ReadHexPart(part);
  if (!value) end.RaiseError(kTypeMismatch);
  return *value;
}

char MakeByte(RunEnd& end, int value, Step step) {
  end.SetStep(step);
  if (value < 0 || value > 255) end.RaiseError(kIllegalFunctionCall);
  return static_cast<char>(value);
}

// Both parts are read before either becomes a byte, so a type mismatch in the low part is
// reported before a value out of range in the high part.
ByteString KeyFromCode(RunEnd& end, std::string_view code) {
  std::string_view high_part = code.substr(0, 2);
  std::string_view low_part = code.size() < 2 ? code : code.substr(code.size() - 2);
  int high_value = ReadPart(end, high_part, steps::kReadHighPart);
  int low_value = ReadPart(end, low_part, steps::kReadLowPart);
  ByteString key;
  key += MakeByte(end, high_value, steps::kMakeHighByte);
  key += MakeByte(end, low_value, steps::kMakeLowByte);
  return key;
}

}  // namespace

ByteString SetKey(Runtime& runtime, const ByteString& nei_ma) {
  if (!nei_ma.empty()) return KeyFromCode(runtime.end, nei_ma);
  runtime.end.SetStep(steps::kAskForKey);
  return ReadPromptedInput(runtime.console, runtime.end, kKeyPrompt);
}

}  // namespace varno1
